// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzSession.h"

#include <dzCommandSet.h>
#include <dzLineCommand.h>
#include <dzObserverAble.h>
#include <dzScript.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace dzCommand;
using dzParser::dzToken;

namespace {

const QStringList s_directives = {
        QStringLiteral("\\undo [n]"), QStringLiteral("\\redo [n]"),  QStringLiteral("\\history"),
        QStringLiteral("\\begin"),    QStringLiteral("\\end"),       QStringLiteral("\\abort"),
        QStringLiteral("\\objects"),  QStringLiteral("\\processes"), QStringLiteral("\\save FILE"),
        QStringLiteral("\\?"),        QStringLiteral("\\q")};

// What each directive does, for \?, in the order of s_directives.
const char *const s_directiveHelp[] = {
        QT_TRANSLATE_NOOP("dzSession", "undo the last n steps (default 1)"),
        QT_TRANSLATE_NOOP("dzSession", "redo n undone steps (default 1)"),
        QT_TRANSLATE_NOOP(
                "dzSession",
                "list the steps, > marking the newest applied one, and an open group's lines"),
        QT_TRANSLATE_NOOP("dzSession", "collect the following command lines as one step"),
        QT_TRANSLATE_NOOP("dzSession", "run the collected group as one step, all or nothing"),
        QT_TRANSLATE_NOOP("dzSession", "drop the open group; none of its lines runs"),
        QT_TRANSLATE_NOOP("dzSession", "list the opened objects"),
        QT_TRANSLATE_NOOP("dzSession", "list the processes"),
        QT_TRANSLATE_NOOP(
                "dzSession",
                "write the applied steps' lines, oldest first, as a script that repeats them"),
        QT_TRANSLATE_NOOP("dzSession", "list the directives"),
        QT_TRANSLATE_NOOP("dzSession", "quit, as exit does")};

QString quoted(const QString &text)
{
    return dzWorkspace::quoted(text);
}

// A step's text on one line: a group's lines joined.
QString oneLine(const QString &text)
{
    QString line = text;
    return line.replace(QLatin1Char('\n'), QStringLiteral("; "));
}

int editDistance(const QString &a, const QString &b)
{
    QVector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = qMin(qMin(row[j] + 1, row[j - 1] + 1),
                          diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1));
            diagonal = above;
        }
    }
    return row[b.size()];
}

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

void appendPadded(QString *text, const QString &piece, int width)
{
    text->append(piece);
    for (int i = int(piece.size()); i < width; ++i)
        text->append(QLatin1Char(' '));
}

} // namespace

// Hears what the processor publishes (the commands' messages and progress, and the session's
// own messages) and hands it on as outputs.
class dzSession::Relay : public dzObserverAble
{
public:
    explicit Relay(dzSession *session)
        : m_session(session)
    { }
    void receiveMessage(QString text, e_MessageType kind) override
    {
        dzSessionOutput output;
        output.kind = kind == Error ? dzSessionOutput::Error
                : kind == Warning   ? dzSessionOutput::Warning
                                    : dzSessionOutput::Information;
        // The parser's own texts open with "error:" on a line of its own, which the kind says.
        if (kind == Error && text.startsWith(QLatin1String("error:\n")))
            text.remove(0, 7);
        output.text = text;
        m_session->emitOutput(output);
    }
    void receiveProgress(double value) override
    {
        dzSessionOutput output;
        output.kind = dzSessionOutput::Progress;
        output.value = value;
        m_session->emitOutput(output);
    }

private:
    dzSession *m_session;
};

// Fills result with what is said while it lives, within the results already being filled.
class dzSession::Collecting
{
public:
    Collecting(dzSession *session, dzSessionResult *result)
        : m_session(session)
    {
        m_session->m_results.append(result);
    }
    ~Collecting() { m_session->m_results.removeLast(); }
    Collecting(const Collecting &) = delete;
    Collecting &operator=(const Collecting &) = delete;

private:
    dzSession *m_session;
};

dzSession::dzSession(const QString &workdir)
    : m_relay(new Relay(this))
    , m_workspace(workdir, &m_processor)
{
    // First, so that the session hears every message before any other observer of the program.
    m_processor.registerObserver(m_relay.get());
    dzCommandSet::install(&m_parser, &m_workspace, this);
}

dzSession::~dzSession()
{
    m_processor.removeObserver(m_relay.get());
}

QStringList dzSession::directives()
{
    return s_directives;
}

void dzSession::emitOutput(const dzSessionOutput &output)
{
    for (dzSessionResult *result : qAsConst(m_results)) {
        result->outputs.append(output);
        if (output.kind == dzSessionOutput::Error)
            ++result->errors;
        if (m_quit)
            result->quit = true;
    }
    if (m_output)
        m_output(output);
}

void dzSession::say(dzSessionOutput::Kind kind, const QString &text, const QString &topic)
{
    dzSessionOutput output;
    output.kind = kind;
    output.text = text;
    output.topic = topic;
    emitOutput(output);
}

// Through the processor, so that every observer of the program hears it too.
void dzSession::report(const QString &text, e_MessageType kind)
{
    m_processor.sendMessage(text, kind);
}

int dzSession::errorsSoFar() const
{
    return m_results.isEmpty() ? 0 : m_results.last()->errors;
}

void dzSession::setInterruptCheck(std::function<bool()> check)
{
    m_interrupted = check;
    m_workspace.setInterruptCheck(std::move(check));
}

void dzSession::setRunSettings(const dzRunSettings &settings)
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    m_workspace.setRunSettings(settings);
    m_workspace.restoreSession();
}

dzSessionResult dzSession::stopLocalRuns()
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    QCoreApplication::processEvents();
    m_workspace.stopLocalRuns();
    return result;
}

QString dzSession::prompt() const
{
    return m_group ? QStringLiteral("dz(group)> ") : QStringLiteral("dz> ");
}

bool dzSession::isCommandLine(const QString &line) const
{
    const QString trimmed = dzScript::withoutComment(line).trimmed();
    return !m_group && !trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('\\'));
}

dzSessionResult dzSession::handleLine(const QByteArray &bytes)
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(bytes);
    QString problem;
    if (nul >= 0)
        problem = tr("the line holds a NUL byte at byte %1").arg(nul + 1);
    else if (text.toUtf8() != bytes)
        problem = tr("the line is not valid UTF-8");
    if (!problem.isEmpty()) {
        report(tr("%1; nothing of it ran").arg(problem), Error);
        if (m_group)
            groupLineFailed(problem);
        return result;
    }
    const QString line = dzScript::withoutComment(text);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return result;
    if (trimmed.startsWith(QLatin1Char('\\'))) {
        runDirective(trimmed);
        result.quit = m_quit;
        return result;
    }
    if (trimmed.count(QLatin1Char('"')) % 2 != 0)
        report(tr("a double quote is not closed"), Warning);
    runCommand(line);
    result.quit = m_quit;
    return result;
}

dzSessionResult
dzSession::runScript(const QString &path,
                     const std::function<void(const QString &line, int number, int count)> &before)
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    QFile file(m_workspace.resolvedPath(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        report(tr("cannot read the script %1: %2").arg(quoted(path), file.errorString()), Error);
        return result;
    }
    QStringList lines;
    QVector<int> numbers; // of the lines in the file, for the messages
    const QStringList text = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < text.size(); ++i) {
        const QString line = dzScript::withoutComment(text.at(i)).trimmed();
        if (!line.isEmpty()) {
            lines.append(line);
            numbers.append(i + 1);
        }
    }
    for (int i = 0; i < lines.size() && !m_quit; ++i) {
        if (before)
            before(lines.at(i), i + 1, int(lines.size()));
        // Asked before each line, so that a stop ends a script of quick lines as well as a wait.
        if (m_interrupted && m_interrupted()) {
            report(tr("%1:%2: the script was interrupted; this line and the %n after it did not "
                      "run",
                      nullptr, int(lines.size()) - i - 1)
                           .arg(path)
                           .arg(numbers.at(i)),
                   Error);
            return result;
        }
        if (!handleLine(lines.at(i)).succeeded()) {
            report(tr("%1:%2: the script stops at its first error").arg(path).arg(numbers.at(i)),
                   Error);
            return result;
        }
    }
    if (m_group) {
        // A script is a whole: a group it leaves open does not wait for lines typed after it.
        dropOpenGroup(tr("the script %1 ended").arg(quoted(path)));
        return result;
    }
    report(tr("ran %n line(s) of %1", nullptr, int(lines.size())).arg(quoted(path)), Information);
    return result;
}

void dzSession::closeGroup()
{
    m_group.reset();
    m_groupLines.clear();
    m_groupFailures.clear();
    m_groupShown.clear();
}

dzSessionResult dzSession::finishInput()
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    if (m_group) {
        report(tr("the input ended inside \\begin; the %n collected command(s) did not run",
                  nullptr, m_group->count()),
               Error);
        closeGroup();
    }
    return result;
}

dzSessionResult dzSession::dropOpenGroup(const QString &cause)
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    if (!m_group)
        return result;
    report(tr("%1 inside \\begin; the open group is dropped: its %n collected command(s) did not "
              "run",
              nullptr, m_group->count())
                   .arg(cause),
           Error);
    closeGroup();
    return result;
}

void dzSession::runCommand(const QString &line)
{
    const int errorsBefore = errorsSoFar();
    const QString trimmed = line.trimmed();
    const int stepsBefore = m_processor.count();
    const int indexBefore = m_processor.index();
    bool known = true;
    if (m_runner && !m_group) {
        m_runner(line);
        known = dzCommandSet::commandWords().contains(trimmed.section(QLatin1Char(' '), 0, 0));
    } else {
        std::unique_ptr<dzCommandAble> command(m_parser.parse(line));
        auto *lineCommand = dynamic_cast<dzLineCommand *>(command.get());
        known = lineCommand;
        // Inside a group, a command that can be undone is checked now and runs at \end; the
        // others (help, exit, tokenize, error messages) run at once, as they would outside. A
        // line that fails makes the whole group fail.
        if (m_group && lineCommand && lineCommand->isUndoable()) {
            lineCommand->setPublisher(&m_processor);
            if (lineCommand->check()) {
                if (m_group->append(command.get(), trimmed)) {
                    command.release(); // the group's now
                    m_groupLines.append(trimmed);
                    m_groupShown.append(QStringLiteral("        ") + trimmed);
                }
            } else {
                groupLineFailed(trimmed);
            }
            return;
        }
        if (command && m_processor.execute(command.get(), true, trimmed))
            command.release(); // the processor's now
    }
    if (m_processor.index() > indexBefore || m_processor.count() > stepsBefore)
        appendToJournal({trimmed});
    if (known && errorsSoFar() == errorsBefore)
        return; // the common case, without splitting the line
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (!known)
        suggestCommandWords(words.first());
    else if (errorsSoFar() > errorsBefore && words.size() == 2
             && (commandNames(Help).contains(words.first())
                 || commandNames(Syntax).contains(words.first())))
        suggestCommandWords(words.at(1)); // help opn: the words meant
    if (m_group && errorsSoFar() > errorsBefore)
        groupLineFailed(trimmed);
}

// Said at once, so that nobody types on into a group that can no longer run.
void dzSession::groupLineFailed(const QString &line)
{
    m_groupFailures.append(line);
    m_groupShown.append(QStringLiteral("    !   ") + line);
    say(dzSessionOutput::Note,
        tr("the group will not run; \\abort drops it, \\end closes it with this error"));
}

bool dzSession::setJournal(const QString &path, dzSessionResult *result)
{
    dzSessionResult own;
    Collecting collecting(this, result ? result : &own);
    std::unique_ptr<QFile> file(new QFile(m_workspace.resolvedPath(path)));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        report(tr("cannot open the journal %1: %2").arg(quoted(path), file->errorString()), Error);
        return false;
    }
    m_journal = std::move(file);
    return true;
}

void dzSession::appendToJournal(const QStringList &lines)
{
    if (!m_journal || m_journalFailed)
        return;
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    if (m_journal->write(bytes) != bytes.size() || !m_journal->flush()) {
        // Once: a full disk would otherwise warn after every line.
        m_journalFailed = true;
        report(tr("the journal %1 cannot be written any more: %2")
                       .arg(quoted(m_journal->fileName()), m_journal->errorString()),
               Warning);
    }
}

dzSessionResult dzSession::saveJournal(const QString &path)
{
    dzSessionResult result;
    Collecting collecting(this, &result);
    const QStringList lines = dzScript::journal(m_processor);
    QString error;
    if (!dzScript::writeLines(m_workspace.resolvedPath(path), lines, &error)) {
        report(error, Error);
        return result;
    }
    report(tr("saved %n step(s) to %1", nullptr, m_processor.index()).arg(quoted(path)),
           Information);
    return result;
}

// After an error for an unknown command word, the nearest command words.
void dzSession::suggestCommandWords(const QString &word)
{
    const QStringList commandWords = dzCommandSet::commandWords();
    if (word.isEmpty() || !word.at(0).isLetter() || commandWords.contains(word))
        return;
    QStringList nearest;
    // Farther than two edits, or than half the word, is no longer a typing slip.
    int best = qMin(3, int(word.size()) / 2 + 1);
    for (const QString &candidate : commandWords) {
        const int distance = candidate.compare(word, Qt::CaseInsensitive) == 0
                ? 0
                : editDistance(candidate, word.toLower());
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best && !nearest.contains(candidate))
            nearest.append(candidate);
    }
    if (!nearest.isEmpty())
        say(dzSessionOutput::Note,
            tr("did you mean %1?").arg(nearest.join(tr(" or ", "between command words"))));
}

void dzSession::runDirective(const QString &line)
{
    // Made once: a pattern is compiled where it is made.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = line.split(space, Qt::SkipEmptyParts);
    const QString &name = words.first();
    if (name == QLatin1String("\\undo") || name == QLatin1String("\\redo")) {
        bool ok = true;
        const int steps = words.size() > 1 ? words.at(1).toInt(&ok) : 1;
        if (!ok || steps < 1 || words.size() > 2) {
            report(tr("%1 takes a positive number of steps, such as %1 2").arg(name), Error);
            return;
        }
        if (m_group) {
            report(tr("%1 cannot be used between \\begin and \\end").arg(name), Error);
            return;
        }
        undoRedo(name == QLatin1String("\\undo"), steps);
    } else if (name == QLatin1String("\\history") && words.size() == 1) {
        showHistory();
    } else if (name == QLatin1String("\\begin") && words.size() == 1) {
        if (m_group) {
            report(tr("a group is already open; end it with \\end"), Error);
            return;
        }
        m_group.reset(new dzMacroCommand);
        report(tr("collecting a group: the commands up to \\end run as one step"), Information);
    } else if (name == QLatin1String("\\end") && words.size() == 1) {
        if (!m_group) {
            report(tr("\\end without \\begin"), Error);
            return;
        }
        std::unique_ptr<dzMacroCommand> group = std::move(m_group);
        const QString lines = m_groupLines.join(QLatin1Char('\n'));
        const QStringList failures = m_groupFailures;
        closeGroup();
        if (!failures.isEmpty()) {
            report(tr("the group did not run: %1 of its lines failed (%2)")
                           .arg(failures.size())
                           .arg(quoted(failures.join(QStringLiteral("\", \"")))),
                   Error);
            return;
        }
        if (group->count() == 0) {
            report(tr("the group is empty; nothing ran"), Warning);
            return;
        }
        if (m_processor.execute(group.get(), true, lines)) {
            group.release(); // the processor's now
            appendToJournal(dzScript::journalLines(lines));
        } else
            report(tr("the group did not run; what it had done is undone"), Error);
    } else if (name == QLatin1String("\\abort") && words.size() == 1) {
        if (!m_group) {
            report(tr("\\abort without \\begin"), Error);
            return;
        }
        report(tr("dropped the group; its %n collected command(s) did not run", nullptr,
                  m_group->count()),
               Information);
        closeGroup();
    } else if (name == QLatin1String("\\save")) {
        // The rest of the line is the file name, spaces and all.
        const QString path = line.mid(name.size()).trimmed();
        if (path.isEmpty()) {
            report(tr("\\save takes a file name, such as \\save session.dz"), Error);
            return;
        }
        saveJournal(path);
    } else if (name == QLatin1String("\\?") && words.size() == 1) {
        QString text;
        for (int i = 0; i < s_directives.size(); ++i) {
            text += QLatin1String("  ");
            appendPadded(&text, s_directives.at(i), 12);
            text += QLatin1String("  ") + tr(s_directiveHelp[i]) + QLatin1Char('\n');
        }
        say(dzSessionOutput::Listing, text);
    } else if (name == QLatin1String("\\q") && words.size() == 1) {
        exitProgram();
    } else if (name == QLatin1String("\\objects") && words.size() == 1) {
        listWorkspace(true);
    } else if (name == QLatin1String("\\processes") && words.size() == 1) {
        listWorkspace(false);
    } else {
        report(tr("unknown directive %1; the directives are %2")
                       .arg(quoted(line), s_directives.join(QStringLiteral(", "))),
               Error);
    }
}

void dzSession::undoRedo(bool undo, int steps)
{
    const int available = undo ? m_processor.undoCount() : m_processor.redoCount();
    if (available == 0) {
        report(undo ? tr("nothing to undo") : tr("nothing to redo"), Warning);
        return;
    }
    if (steps > available)
        report(available == 1 ? (undo ? tr("there is only 1 step(s) to undo; undoing 1")
                                      : tr("there is only 1 step(s) to redo; redoing 1"))
                              : (undo ? tr("there are only %n step(s) to undo; undoing %n", nullptr,
                                           available)
                                      : tr("there are only %n step(s) to redo; redoing %n", nullptr,
                                           available)),
               Warning);
    for (int step = 0; step < qMin(steps, available); ++step) {
        const QString text = undo ? m_processor.undoText() : m_processor.redoText();
        const int before = m_processor.count();
        undo ? m_processor.undoLast(1) : m_processor.redoLast(1);
        if (m_processor.count() < before) {
            report((undo ? tr("could not undo, so it has left the history: %1")
                         : tr("could not redo, so it has left the history: %1"))
                           .arg(oneLine(text)),
                   Warning);
            // Its effect stays, so a replay runs nothing for it.
            appendToJournal({QStringLiteral("# could not be %1: ")
                                     .arg(undo ? QLatin1String("undone") : QLatin1String("redone"))
                             + oneLine(text)});
            return;
        }
        report((undo ? tr("undid: %1") : tr("redid: %1")).arg(oneLine(text)), Information);
        // As a directive, so that the journal replayed takes the same step back (or forward).
        appendToJournal({(undo ? QStringLiteral("\\undo  # ") : QStringLiteral("\\redo  # "))
                         + oneLine(text)});
    }
}

void dzSession::showHistory()
{
    QString text;
    const int count = m_processor.count();
    const int index = m_processor.index();
    for (int i = 0; i < count; ++i) {
        text += QLatin1Char(i + 1 == index ? '>' : ' ');
        text += QLatin1Char(' ');
        text += QString::number(i + 1).rightJustified(3);
        text += QLatin1String("  ") + oneLine(m_processor.text(i)) + QLatin1Char('\n');
    }
    if (count == 0)
        text += QLatin1String("  ") + tr("(no steps)") + QLatin1Char('\n');
    else if (index == 0)
        text += QLatin1String("  ") + tr("every step is undone") + QLatin1Char('\n');
    if (m_group) {
        text += tr("pending in the open group (! failed):") + QLatin1Char('\n');
        for (const QString &line : qAsConst(m_groupShown))
            text += line + QLatin1Char('\n');
    }
    say(dzSessionOutput::Listing, text);
}

void dzSession::listWorkspace(bool objects)
{
    QString text;
    if (objects) {
        for (const dzWorkspace::Object &object : m_workspace.objects()) {
            text += QStringLiteral("  ") + object.type + QLatin1Char(' ') + quoted(object.path)
                    + (object.unitSystem.isEmpty() ? QString()
                                                   : QLatin1Char(' ') + object.unitSystem)
                    + QLatin1Char('\n');
        }
    } else {
        m_workspace.updateRuns();
        const auto &processes = m_workspace.processes();
        int width = 0;
        for (auto it = processes.cbegin(); it != processes.cend(); ++it)
            width = qMax(width, int(it.key().size()));
        for (const QString &name : m_workspace.processNames()) {
            const dzWorkspace::Process process = processes.value(name);
            text += QStringLiteral("  ") + name.leftJustified(width) + QStringLiteral("  ")
                    + tr("%1, %n file(s)", nullptr, int(process.files.size()))
                              .arg(dzWorkspace::describe(process))
                    + QLatin1Char('\n');
            // Its own line, under the description: a run's results are long.
            if (!process.summary.isEmpty())
                text += QString(width + 4, QLatin1Char(' '))
                        + tr("summary: %1").arg(process.summary) + QLatin1Char('\n');
        }
    }
    if (text.isEmpty())
        text = QLatin1String("  ") + (objects ? tr("(no objects)") : tr("(no processes)"))
                + QLatin1Char('\n');
    say(dzSessionOutput::Listing, text);
}

QString dzSession::table(const QMap<QString, QString> &table, bool withDirectives) const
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
        text += tr("Directives: %1").arg(s_directives.join(QStringLiteral(", ")))
                + QLatin1Char('\n');
    return text;
}

void dzSession::exitProgram()
{
    dropOpenGroup(QStringLiteral("exit"));
    m_quit = true;
    for (dzSessionResult *result : qAsConst(m_results))
        result->quit = true;
    if (m_onQuit)
        m_onQuit();
}

void dzSession::showHelp(const QString &commandWord)
{
    if (commandWord.isEmpty()) {
        say(dzSessionOutput::Help, table(m_parser.getAllHelpInfo(), true));
        return;
    }
    QMap<QString, QString> row = rowOf(m_parser.getAllHelpInfo(), commandWord);
    const QMap<QString, QString> syntaxRow = rowOf(m_parser.getAllHelpSyntaxInfo(), commandWord);
    for (auto it = row.begin(); it != row.end(); ++it) {
        it.value() += QLatin1Char('\n') + tr("syntax: %1").arg(syntaxRow.value(it.key()));
        if (commandNames(Open).contains(commandWord))
            it.value() += QLatin1Char('\n') + tr("paths: %1").arg(dzCommandSet::pathHelp());
    }
    say(dzSessionOutput::Help, table(row, false), commandWord);
}

void dzSession::showSyntax(const QString &commandWord)
{
    const QMap<QString, QString> syntaxTable = m_parser.getAllHelpSyntaxInfo();
    if (commandWord.isEmpty())
        say(dzSessionOutput::Help, table(syntaxTable, true));
    else
        say(dzSessionOutput::Help, table(rowOf(syntaxTable, commandWord), false), commandWord);
}

// Built by appending into one buffer: tokenize is the line a script may run a million times.
QString dzSession::tokenListing(const QList<dzToken> &tokens)
{
    QString text;
    text.reserve(int(tokens.size()) * 32);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString number = QString::number(i);
        text += QLatin1String("  ");
        for (int pad = int(number.size()); pad < 2; ++pad)
            text += QLatin1Char(' ');
        text += number;
        text += QLatin1String("  ");
        const char *type = tokenTypeString(tokens.at(i).type);
        const int typeLength = int(qstrlen(type));
        text += QLatin1String(type, typeLength);
        for (int pad = typeLength; pad < 11; ++pad)
            text += QLatin1Char(' ');
        text += QLatin1String("  ");
        text += dzLineCommand::shown(tokens.at(i));
        text += QLatin1Char('\n');
    }
    return text;
}

void dzSession::listTokens(const QList<dzToken> &tokens)
{
    say(dzSessionOutput::Listing, tokenListing(tokens));
}

QStringList dzSession::completions(const QString &line, int *wordStart) const
{
    *wordStart = dzCommandParser::completionStart(line);
    const QString typed = line.mid(*wordStart);
    if (line.left(*wordStart).trimmed().isEmpty() && typed.startsWith(QLatin1Char('\\'))) {
        QStringList names;
        for (const QString &directive : s_directives) {
            const QString name = directive.section(QLatin1Char(' '), 0, 0);
            if (name.startsWith(typed))
                names.append(name);
        }
        names.sort();
        return names;
    }
    return m_parser.completions(line);
}
