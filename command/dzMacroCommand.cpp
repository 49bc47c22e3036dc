#include "dzMacroCommand.h"

namespace dzCommand {

dzMacroCommand::dzMacroCommand() = default;
dzMacroCommand::~dzMacroCommand() = default;

void dzMacroCommand::append(dzCommandAble *child)
{
    if (child)
        m_children.emplace_back(child);
}

int dzMacroCommand::count() const
{
    return int(m_children.size());
}

bool dzMacroCommand::execute(bool flag)
{
    if (m_children.empty())
        return false;
    for (std::size_t done = 0; done < m_children.size(); ++done) {
        dzCommandAble *child = m_children[done].get();
        child->setPublisher(publisher());
        if (!child->execute(flag)) {
            while (done > 0)
                m_children[--done]->undo();
            return false;
        }
    }
    return true;
}

bool dzMacroCommand::undo()
{
    bool undone = !m_children.empty();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (!(*it)->undo())
            undone = false;
    }
    return undone;
}

void dzMacroCommand::sendMessage(QString text, e_MessageType kind)
{
    Q_UNUSED(text)
    Q_UNUSED(kind)
}

} // namespace dzCommand
