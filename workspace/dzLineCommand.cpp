#include "dzLineCommand.h"

#include "dzWorkspace.h"

#include <dzPublisher.h>

using namespace dzCommand;
using dzParser::dzToken;

dzLineCommand::dzLineCommand(e_CommandType kind, const QList<dzToken> &tokens)
    : m_kind(kind)
    , m_tokens(tokens)
{ }

void dzLineCommand::sendMessage(QString text, e_MessageType kind)
{
    if (hasPublisher())
        publisher()->sendMessage(text, kind);
}

QString dzLineCommand::plainText(const dzToken &token)
{
    QString text = token.text;
    return text.replace(QStringLiteral("\\ "), QStringLiteral(" "));
}

QString dzLineCommand::shown(const dzToken &token)
{
    const QString text = plainText(token);
    if (text.contains(QLatin1Char(' ')))
        return dzWorkspace::quoted(text);
    return text;
}

bool dzLineCommand::fail(const QString &problem)
{
    QString text = m_tokens.first().text + QStringLiteral(": ") + problem;
    const QString hint = syntax(m_kind);
    if (!hint.isEmpty())
        text += QStringLiteral("\nsyntax: ") + hint;
    sendMessage(text, Error);
    return false;
}

bool dzLineCommand::checkNoMoreThan(int count)
{
    if (m_tokens.size() > count)
        return fail(QStringLiteral("unexpected ")
                    + dzWorkspace::quoted(plainText(m_tokens.at(count))));
    return true;
}

// A process name is a Name token, so that it can never steer a file outside the working folder.
bool dzLineCommand::checkProcessName()
{
    if (m_tokens.size() < 2)
        return fail(QStringLiteral("a process name is missing"));
    const dzToken &name = m_tokens.at(1);
    if (name.type != Name) {
        return fail(
                dzWorkspace::quoted(plainText(name)) + QStringLiteral(" is a ")
                + QLatin1String(tokenTypeString(name.type))
                + QStringLiteral(", not a process name (a letter, then letters, digits, - or _)"));
    }
    if (m_tokens.size() > 2)
        return fail(QStringLiteral("unexpected ") + dzWorkspace::quoted(plainText(m_tokens.at(2)))
                    + QStringLiteral(" after the process name"));
    return true;
}
