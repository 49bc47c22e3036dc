#include "dzConsoleCommands.h"

#include <dzPublisher.h>

using namespace dzCommand;
using dzParser::dzToken;

using Application = dzConsoleApplication;

dzConsoleCommand::dzConsoleCommand(e_CommandType kind, dzConsoleApplication *app,
                                   const QList<dzToken> &tokens)
    : m_kind(kind)
    , m_app(app)
    , m_tokens(tokens)
{ }

void dzConsoleCommand::sendMessage(QString text, e_MessageType kind)
{
    if (hasPublisher())
        publisher()->sendMessage(text, kind);
}

bool dzConsoleCommand::fail(const QString &problem)
{
    QString text = m_tokens.first().text + QStringLiteral(": ") + problem;
    const QString hint = syntax(m_kind);
    if (!hint.isEmpty())
        text += QStringLiteral("\nsyntax: ") + hint;
    sendMessage(text, Error);
    return false;
}

QString dzConsoleCommand::argument(int index) const
{
    QString text = m_tokens.at(index).text;
    return text.replace(QStringLiteral("\\ "), QStringLiteral(" "));
}

bool dzConsoleCommand::checkNoMoreThan(int count)
{
    if (m_tokens.size() > count)
        return fail(QStringLiteral("unexpected ") + Application::quoted(m_tokens.at(count).text));
    return true;
}

// A process name is a Name token, so that it can never steer a file outside the working folder.
bool dzConsoleCommand::checkProcessName()
{
    if (m_tokens.size() < 2)
        return fail(QStringLiteral("a process name is missing"));
    const dzToken &name = m_tokens.at(1);
    if (name.type != Name) {
        return fail(
                Application::quoted(name.text) + QStringLiteral(" is a ")
                + QLatin1String(tokenTypeString(name.type))
                + QStringLiteral(", not a process name (a letter, then letters, digits, - or _)"));
    }
    if (m_tokens.size() > 2)
        return fail(QStringLiteral("unexpected ") + Application::quoted(m_tokens.at(2).text)
                    + QStringLiteral(" after the process name"));
    return true;
}

bool dzImmediateCommand::execute(bool)
{
    if (check())
        run();
    return false;
}

void dzExitCommand::run()
{
    m_app->exitApplication();
}

void dzHelpCommand::run()
{
    if (m_kind == Help)
        m_app->showHelp();
    else
        m_app->showSyntax();
}

void dzTokenizeCommand::run()
{
    m_app->listTokens(m_tokens);
}

bool dzOpenCommand::check()
{
    if (m_tokens.size() < 2 || m_tokens.at(1).type != TypeWord
        || !Application::objectTypes().contains(m_tokens.at(1).text)) {
        return fail(QStringLiteral("an object type is expected: ")
                    + Application::objectTypes().join(QStringLiteral(", ")));
    }
    if (m_tokens.size() < 3 || (m_tokens.at(2).type != Path && m_tokens.at(2).type != Name))
        return fail(QStringLiteral("a file path is expected after ")
                    + Application::quoted(m_tokens.at(1).text));
    const QString type = m_tokens.at(1).text;
    const bool needsUnits =
            type == QLatin1String("geometry") || type == QLatin1String("trajectory");
    if (m_tokens.size() < 4) {
        if (needsUnits)
            return fail(QStringLiteral("a unit system such as (2,3) is required for ") + type);
        return true;
    }
    if (m_tokens.at(3).type != UnitSystem)
        return fail(Application::quoted(m_tokens.at(3).text)
                    + QStringLiteral(" is not a unit system such as (2,3)"));
    return checkNoMoreThan(4);
}

bool dzOpenCommand::execute(bool)
{
    if (!check())
        return false;
    return m_app->openObject(m_tokens.at(1).text, argument(2),
                             m_tokens.size() > 3 ? m_tokens.at(3).text : QString());
}

bool dzOpenCommand::undo()
{
    return m_app->closeObject(m_tokens.at(1).text, argument(2));
}

bool dzStartCommand::execute(bool)
{
    return check() && m_app->startProcess(processName());
}

bool dzStartCommand::undo()
{
    return m_app->removeProcess(processName());
}

bool dzWaitCommand::execute(bool)
{
    return check() && m_app->waitForProcess(processName());
}

bool dzWaitCommand::undo()
{
    return m_app->resetProcess(processName());
}

bool dzWriteInputCommand::execute(bool)
{
    return check() && m_app->writeInputFile(processName(), &m_previous);
}

bool dzWriteInputCommand::undo()
{
    return m_app->removeInputFile(processName(), m_previous);
}

bool dzCleanupCommand::execute(bool)
{
    return check() && m_app->cleanupProcess(processName(), &m_snapshot);
}

bool dzCleanupCommand::undo()
{
    return m_app->restoreProcess(processName(), m_snapshot);
}
