#include "dzMacroCommand.h"

#include "dzPublisher.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace dzCommand {

dzMacroCommand::dzMacroCommand() = default;
dzMacroCommand::~dzMacroCommand() = default;

// Looks through nested groups too: a group inside itself would run and delete itself forever.
bool dzMacroCommand::contains(const dzCommandAble *command) const
{
    if (m_held.count(command) > 0)
        return true;
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [command](const dzMacroCommand *group) { return group->contains(command); });
}

bool dzMacroCommand::append(dzCommandAble *child, const QString &text)
{
    if (!child)
        return false;
    const char *mistake = nullptr;
    auto *group = dynamic_cast<const dzMacroCommand *>(child);
    if (child == this)
        mistake = "the group itself";
    else if (group && group->contains(this))
        mistake = "a group that contains this one";
    else if (contains(child))
        mistake = "a command that the group holds already";
    if (mistake) {
        qWarning("dzMacroCommand::append: refused %s; it stays the caller's", mistake);
        return false;
    }
    m_children.push_back(Child {std::unique_ptr<dzCommandAble>(child), text});
    m_held.insert(child);
    if (group)
        m_groups.push_back(group);
    return true;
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
        dzCommandAble *child = m_children[done].command.get();
        child->setPublisher(publisher());
        if (child->execute(flag))
            continue;
        QStringList stuck;
        for (std::size_t undone = done; undone > 0; --undone) {
            const Child &previous = m_children[undone - 1];
            if (previous.command->undo())
                continue;
            QString name = QString::number(undone);
            if (!previous.text.isEmpty())
                name += QStringLiteral(" (\"%1\")").arg(previous.text);
            stuck.prepend(name);
        }
        // Silence here would leave the application believing that nothing happened.
        if (!stuck.isEmpty() && hasPublisher()) {
            publisher()->sendMessage(
                    QStringLiteral("group partly applied: command %1 of %2 failed, and %3 %4 "
                                   "could not be undone")
                            .arg(int(done + 1))
                            .arg(int(m_children.size()))
                            .arg(stuck.size() == 1 ? QStringLiteral("command")
                                                   : QStringLiteral("commands"))
                            .arg(stuck.join(QStringLiteral(", "))),
                    Error);
        }
        return false;
    }
    return true;
}

bool dzMacroCommand::undo()
{
    bool undone = !m_children.empty();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (!it->command->undo())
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
