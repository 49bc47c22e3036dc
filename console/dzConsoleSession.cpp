#include "dzConsoleSession.h"

#include "dzConsoleObserver.h"

#include <dzCommandSet.h>
#include <dzLineCommand.h>

#include <QRegularExpression>

using namespace dzCommand;
using dzParser::dzToken;

namespace {

const QStringList s_directives = {QStringLiteral("\\undo [n]"), QStringLiteral("\\redo [n]"),
                                  QStringLiteral("\\history"), QStringLiteral("\\begin"),
                                  QStringLiteral("\\end")};

QString quoted(const QString &text)
{
    return dzWorkspace::quoted(text);
}

} // namespace

dzConsoleSession::dzConsoleSession(const QString &workdir, dzConsoleObserver *observer,
                                   bool slowProgress)
    : m_observer(observer)
    , m_workspace(workdir, &m_processor)
{
    m_processor.registerObserver(observer);
    if (slowProgress)
        m_workspace.setProgressDelay(40);
    dzCommandSet::install(&m_parser, &m_workspace, this);
}

dzConsoleSession::~dzConsoleSession() = default;

QStringList dzConsoleSession::directives()
{
    return s_directives;
}

void dzConsoleSession::handleLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;
    if (trimmed.startsWith(QLatin1Char('\\')))
        runDirective(trimmed);
    else
        runCommand(line);
}

void dzConsoleSession::finishInput()
{
    if (m_group) {
        report(QStringLiteral(
                       "the input ended inside \\begin; the %1 collected command(s) did not run")
                       .arg(m_group->count()),
               Warning);
        m_group.reset();
        m_groupLines.clear();
    }
}

void dzConsoleSession::report(const QString &text, e_MessageType kind)
{
    m_processor.sendMessage(text, kind);
}

void dzConsoleSession::runCommand(const QString &line)
{
    std::unique_ptr<dzCommandAble> command(m_parser.parse(line));
    if (!command)
        return;
    auto *consoleCommand = dynamic_cast<dzLineCommand *>(command.get());
    // Inside a group, a command that can be undone is checked now and runs at \end; the others
    // (help, exit, tokenize, error messages) run at once, as they would outside.
    if (m_group && consoleCommand && consoleCommand->isUndoable()) {
        consoleCommand->setPublisher(&m_processor);
        if (consoleCommand->check()) {
            m_group->append(command.release());
            m_groupLines.append(line.trimmed());
        }
        return;
    }
    if (m_processor.execute(command.get(), true)) {
        command.release(); // the processor's now
        m_undoLines.append(line.trimmed());
        m_redoLines.clear();
    }
}

void dzConsoleSession::runDirective(const QString &line)
{
    const QStringList words =
            line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString &name = words.first();
    if (name == QLatin1String("\\undo") || name == QLatin1String("\\redo")) {
        bool ok = true;
        const int steps = words.size() > 1 ? words.at(1).toInt(&ok) : 1;
        if (!ok || steps < 1 || words.size() > 2) {
            report(name + QStringLiteral(" takes a positive number of steps, such as ") + name
                           + QStringLiteral(" 2"),
                   Error);
            return;
        }
        if (m_group) {
            report(name + QStringLiteral(" cannot be used between \\begin and \\end"), Error);
            return;
        }
        undoRedo(name == QLatin1String("\\undo"), steps);
    } else if (name == QLatin1String("\\history") && words.size() == 1) {
        showHistory();
    } else if (name == QLatin1String("\\begin") && words.size() == 1) {
        if (m_group) {
            report(QStringLiteral("a group is already open; end it with \\end"), Error);
            return;
        }
        m_group.reset(new dzMacroCommand);
        report(QStringLiteral("collecting a group: the commands up to \\end run as one step"),
               Information);
    } else if (name == QLatin1String("\\end") && words.size() == 1) {
        if (!m_group) {
            report(QStringLiteral("\\end without \\begin"), Error);
            return;
        }
        std::unique_ptr<dzMacroCommand> group = std::move(m_group);
        const QString lines = m_groupLines.join(QStringLiteral("; "));
        m_groupLines.clear();
        if (group->count() == 0) {
            report(QStringLiteral("the group is empty; nothing ran"), Warning);
            return;
        }
        if (m_processor.execute(group.get(), true)) {
            group.release(); // the processor's now
            m_undoLines.append(QStringLiteral("group: ") + lines);
            m_redoLines.clear();
        } else {
            report(QStringLiteral("the group did not run; what it had done is undone"), Error);
        }
    } else {
        report(QStringLiteral("unknown directive %1; the directives are %2")
                       .arg(quoted(line), s_directives.join(QStringLiteral(", "))),
               Error);
    }
}

// The processor keeps no record of what a step was, so the lines are kept alongside and moved by
// what the counts show: a step that failed leaves the history.
void dzConsoleSession::undoRedo(bool undo, int steps)
{
    for (int step = 0; step < steps; ++step) {
        QStringList &from = undo ? m_undoLines : m_redoLines;
        QStringList &to = undo ? m_redoLines : m_undoLines;
        if (undo ? !m_processor.canUndo() : !m_processor.canRedo()) {
            if (step == 0)
                report(undo ? QStringLiteral("nothing to undo") : QStringLiteral("nothing to redo"),
                       Warning);
            return;
        }
        const int before = undo ? m_processor.redoCount() : m_processor.undoCount();
        undo ? m_processor.undoLast(1) : m_processor.redoLast(1);
        const int after = undo ? m_processor.redoCount() : m_processor.undoCount();
        const QString line = from.takeLast();
        if (after > before) {
            to.append(line);
        } else {
            report(quoted(line)
                           + (undo ? QStringLiteral(" could not be undone")
                                   : QStringLiteral(" could not be redone"))
                           + QStringLiteral(" and has left the history"),
                   Warning);
        }
    }
}

void dzConsoleSession::showHistory()
{
    QString text = QStringLiteral("undo, newest first:\n");
    for (int i = m_undoLines.size() - 1; i >= 0; --i)
        text += QStringLiteral("  ") + m_undoLines.at(i) + QLatin1Char('\n');
    if (m_undoLines.isEmpty())
        text += QStringLiteral("  (nothing)\n");
    text += QStringLiteral("redo, next first:\n");
    for (int i = m_redoLines.size() - 1; i >= 0; --i)
        text += QStringLiteral("  ") + m_redoLines.at(i) + QLatin1Char('\n');
    if (m_redoLines.isEmpty())
        text += QStringLiteral("  (nothing)\n");
    m_observer->print(text);
}

void dzConsoleSession::printTable(const QMap<QString, QString> &table, bool withDirectives)
{
    int width = 0;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        width = qMax(width, int(it.key().size()));
    QString text;
    const QString indent(width + 4, QLatin1Char(' '));
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QString value = it.value();
        value.replace(QLatin1Char('\n'), QLatin1Char('\n') + indent);
        text += QStringLiteral("  ") + it.key().leftJustified(width) + QStringLiteral("  ") + value
                + QLatin1Char('\n');
    }
    if (withDirectives)
        text += QStringLiteral("Directives: ") + s_directives.join(QStringLiteral(", "))
                + QLatin1Char('\n');
    m_observer->print(text);
}

void dzConsoleSession::exitProgram()
{
    m_quit = true;
}

namespace {

// The row of a help table whose key lists word among its command words.
QMap<QString, QString> rowOf(const QMap<QString, QString> &table, const QString &word)
{
    QMap<QString, QString> row;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.key().split(QStringLiteral(", ")).contains(word))
            row.insert(it.key(), it.value());
    }
    return row;
}

} // namespace

void dzConsoleSession::showHelp(const QString &commandWord)
{
    if (commandWord.isEmpty()) {
        printTable(m_parser.getAllHelpInfo());
        return;
    }
    QMap<QString, QString> row = rowOf(m_parser.getAllHelpInfo(), commandWord);
    const QMap<QString, QString> syntaxRow = rowOf(m_parser.getAllHelpSyntaxInfo(), commandWord);
    for (auto it = row.begin(); it != row.end(); ++it)
        it.value() += QStringLiteral("\nsyntax: ") + syntaxRow.value(it.key());
    printTable(row, false);
}

void dzConsoleSession::showSyntax(const QString &commandWord)
{
    const QMap<QString, QString> table = m_parser.getAllHelpSyntaxInfo();
    if (commandWord.isEmpty())
        printTable(table);
    else
        printTable(rowOf(table, commandWord), false);
}

void dzConsoleSession::listTokens(const QList<dzToken> &tokens)
{
    QString text;
    for (int i = 0; i < tokens.size(); ++i) {
        text += QStringLiteral("  %1  %2  %3\n")
                        .arg(i, 2)
                        .arg(QLatin1String(tokenTypeString(tokens.at(i).type)), -11)
                        .arg(tokens.at(i).text);
    }
    m_observer->print(text);
}
