#include "dzConsoleApplication.h"

#include "dzConsoleCommands.h"
#include "dzConsoleConverter.h"
#include "dzConsoleObserver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QThread>

using namespace dzCommand;
using dzParser::dzToken;

namespace {

template<typename Command>
dzConsoleConverter *converterFor(e_CommandType kind, dzConsoleApplication *app)
{
    return new dzConsoleConverter(kind, [kind, app](const QList<dzToken> &tokens) {
        return new Command(kind, app, tokens);
    });
}

const QStringList s_directives = {QStringLiteral("\\undo [n]"), QStringLiteral("\\redo [n]"),
                                  QStringLiteral("\\history"), QStringLiteral("\\begin"),
                                  QStringLiteral("\\end")};

} // namespace

const QStringList &dzConsoleApplication::objectTypes()
{
    static const QStringList types = {QStringLiteral("project"), QStringLiteral("geometry"),
                                      QStringLiteral("trajectory"), QStringLiteral("material"),
                                      QStringLiteral("nodeset")};
    return types;
}

QString dzConsoleApplication::quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

dzConsoleApplication::dzConsoleApplication(const QString &workdir, dzConsoleObserver *observer,
                                           bool slowProgress)
    : m_observer(observer)
    , m_workdir(workdir)
    , m_slowProgress(slowProgress)
{
    m_processor.registerObserver(observer);

    m_parser.prependCommandConverter(converterFor<dzExitCommand>(Exit, this));
    m_parser.prependCommandConverter(converterFor<dzHelpCommand>(Help, this));
    m_parser.prependCommandConverter(converterFor<dzHelpCommand>(Syntax, this));
    m_parser.prependCommandConverter(converterFor<dzOpenCommand>(Open, this));
    m_parser.prependCommandConverter(converterFor<dzStartCommand>(Start, this));
    m_parser.prependCommandConverter(converterFor<dzTokenizeCommand>(Tokenize, this));
    m_parser.prependCommandConverter(converterFor<dzCleanupCommand>(Cleanup, this));
    m_parser.prependCommandConverter(converterFor<dzWaitCommand>(Wait, this));
    m_parser.prependCommandConverter(converterFor<dzWriteInputCommand>(WriteInput, this));
    for (const QString &type : objectTypes())
        m_parser.addNewTypeToken(type);
}

dzConsoleApplication::~dzConsoleApplication() = default;

QStringList dzConsoleApplication::directives() const
{
    return s_directives;
}

void dzConsoleApplication::handleLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return;
    if (trimmed.startsWith(QLatin1Char('\\')))
        runDirective(trimmed);
    else
        runCommand(line);
}

void dzConsoleApplication::finishInput()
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

void dzConsoleApplication::report(const QString &text, e_MessageType kind)
{
    m_processor.sendMessage(text, kind);
}

void dzConsoleApplication::runCommand(const QString &line)
{
    std::unique_ptr<dzCommandAble> command(m_parser.parse(line));
    if (!command)
        return;
    auto *consoleCommand = dynamic_cast<dzConsoleCommand *>(command.get());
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

void dzConsoleApplication::runDirective(const QString &line)
{
    const QStringList words = line.split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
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
void dzConsoleApplication::undoRedo(bool undo, int steps)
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

void dzConsoleApplication::showHistory()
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

void dzConsoleApplication::printTable(const QMap<QString, QString> &table)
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
    text += QStringLiteral("Directives: ") + s_directives.join(QStringLiteral(", "))
            + QLatin1Char('\n');
    m_observer->print(text);
}

bool dzConsoleApplication::exitApplication()
{
    m_quit = true;
    return true;
}

bool dzConsoleApplication::showHelp()
{
    printTable(m_parser.getAllHelpInfo());
    return true;
}

bool dzConsoleApplication::showSyntax()
{
    printTable(m_parser.getAllHelpSyntaxInfo());
    return true;
}

bool dzConsoleApplication::listTokens(const QList<dzToken> &tokens)
{
    QString text;
    for (int i = 0; i < tokens.size(); ++i) {
        text += QStringLiteral("  %1  %2  %3\n")
                        .arg(i, 2)
                        .arg(QLatin1String(tokenTypeString(tokens.at(i).type)), -11)
                        .arg(tokens.at(i).text);
    }
    m_observer->print(text);
    return true;
}

bool dzConsoleApplication::openObject(const QString &objectType, const QString &path,
                                      const QString &unitSystem)
{
    const QFileInfo file(path);
    const QString what = objectType + QLatin1Char(' ') + quoted(path);
    if (!file.exists()) {
        report(QStringLiteral("cannot open ") + what + QStringLiteral(": there is no such file"),
               Error);
        return false;
    }
    if (!file.isFile() || !file.isReadable()) {
        report(QStringLiteral("cannot open ") + what
                       + QStringLiteral(": it is not a readable file"),
               Error);
        return false;
    }
    for (const OpenedObject &object : qAsConst(m_objects)) {
        if (object.type == objectType && QFileInfo(object.path) == file) {
            report(what + QStringLiteral(" is open already"), Error);
            return false;
        }
    }
    m_objects.append({objectType, path, unitSystem});
    report(QStringLiteral("opened ") + what
                   + (unitSystem.isEmpty() ? QString()
                                           : QStringLiteral(" in unit system ") + unitSystem),
           Information);
    return true;
}

bool dzConsoleApplication::closeObject(const QString &objectType, const QString &path)
{
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        if (m_objects.at(i).type == objectType && m_objects.at(i).path == path) {
            m_objects.remove(i);
            report(QStringLiteral("closed ") + objectType + QLatin1Char(' ') + quoted(path),
                   Information);
            return true;
        }
    }
    return false;
}

bool dzConsoleApplication::startProcess(const QString &name)
{
    const auto it = m_processes.constFind(name);
    if (it != m_processes.constEnd()) {
        report(it->finished
                       ? QStringLiteral(
                                 "process %1 has finished; clean it up before starting it again")
                                 .arg(quoted(name))
                       : QStringLiteral("process %1 is running already").arg(quoted(name)),
               Error);
        return false;
    }
    m_processes.insert(name, Process());
    report(QStringLiteral("started process ") + quoted(name), Information);
    return true;
}

bool dzConsoleApplication::removeProcess(const QString &name)
{
    if (!m_processes.remove(name))
        return false;
    report(QStringLiteral("removed process ") + quoted(name), Information);
    return true;
}

bool dzConsoleApplication::waitForProcess(const QString &name)
{
    Process *process = startedProcess(name);
    if (!process)
        return false;
    if (process->finished) {
        report(QStringLiteral("process %1 has finished already").arg(quoted(name)), Warning);
        return false;
    }
    for (int percent = 0; percent <= 100; percent += 10) {
        m_processor.sendProgress(percent);
        if (m_slowProgress && percent < 100)
            QThread::msleep(40);
    }
    process->finished = true;
    report(QStringLiteral("process %1 has finished").arg(quoted(name)), Information);
    return true;
}

bool dzConsoleApplication::resetProcess(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end())
        return false;
    it->finished = false;
    report(QStringLiteral("process %1 is running again").arg(quoted(name)), Information);
    return true;
}

dzConsoleApplication::Process *dzConsoleApplication::startedProcess(const QString &name)
{
    const auto it = m_processes.find(name);
    if (it == m_processes.end()) {
        report(QStringLiteral("there is no process %1; start it first").arg(quoted(name)), Error);
        return nullptr;
    }
    return &it.value();
}

QString dzConsoleApplication::inputFilePath(const QString &name) const
{
    return QDir::cleanPath(m_workdir.filePath(name + QStringLiteral(".inp")));
}

bool dzConsoleApplication::writeInput(const QString &processName)
{
    std::optional<QByteArray> previous;
    return writeInputFile(processName, &previous);
}

bool dzConsoleApplication::writeInputFile(const QString &name, std::optional<QByteArray> *previous)
{
    Process *process = startedProcess(name);
    if (!process)
        return false;
    const QString path = inputFilePath(name);
    QFile file(path);
    previous->reset();
    if (file.exists()) {
        // Kept, so that undo can put back what the file held before.
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("cannot read %1: %2").arg(quoted(path), file.errorString()),
                   Error);
            return false;
        }
        *previous = file.readAll();
        file.close();
    }
    QByteArray content =
            "# solver input of process " + name.toUtf8() + "\nprocess " + name.toUtf8() + '\n';
    for (const OpenedObject &object : qAsConst(m_objects)) {
        content += object.type.toUtf8() + " \"" + object.path.toUtf8() + '"';
        if (!object.unitSystem.isEmpty())
            content += ' ' + object.unitSystem.toUtf8();
        content += '\n';
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size()) {
        report(QStringLiteral("cannot write %1: %2").arg(quoted(path), file.errorString()), Error);
        return false;
    }
    if (!process->files.contains(path))
        process->files.append(path);
    report(QStringLiteral("wrote %1 with %2 object(s)").arg(quoted(path)).arg(m_objects.size()),
           Information);
    return true;
}

bool dzConsoleApplication::removeInputFile(const QString &name,
                                           const std::optional<QByteArray> &previous)
{
    const QString path = inputFilePath(name);
    QFile file(path);
    if (previous) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(*previous) != previous->size())
            return false;
        report(QStringLiteral("restored %1").arg(quoted(path)), Information);
        return true;
    }
    if (file.exists() && !file.remove())
        return false;
    const auto it = m_processes.find(name);
    if (it != m_processes.end())
        it->files.removeAll(path);
    report(QStringLiteral("removed %1").arg(quoted(path)), Information);
    return true;
}

bool dzConsoleApplication::cleanupProcess(const QString &name)
{
    ProcessSnapshot snapshot;
    return cleanupProcess(name, &snapshot);
}

bool dzConsoleApplication::cleanupProcess(const QString &name, ProcessSnapshot *snapshot)
{
    const auto it = m_processes.constFind(name);
    if (it == m_processes.constEnd()) {
        report(QStringLiteral("there is no process %1 to clean up").arg(quoted(name)), Error);
        return false;
    }
    *snapshot = ProcessSnapshot {*it, {}};
    for (const QString &path : it->files) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("cannot read %1: %2").arg(quoted(path), file.errorString()),
                   Error);
            return false;
        }
        snapshot->fileContents.insert(path, file.readAll());
    }
    for (auto file = snapshot->fileContents.cbegin(); file != snapshot->fileContents.cend(); ++file)
        QFile::remove(file.key());
    m_processes.remove(name);
    report(QStringLiteral("cleaned up process %1 (%2 file(s) removed)")
                   .arg(quoted(name))
                   .arg(snapshot->fileContents.size()),
           Information);
    return true;
}

bool dzConsoleApplication::restoreProcess(const QString &name, const ProcessSnapshot &snapshot)
{
    if (m_processes.contains(name))
        return false;
    for (auto it = snapshot.fileContents.cbegin(); it != snapshot.fileContents.cend(); ++it) {
        QFile file(it.key());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(it.value()) != it.value().size())
            return false;
    }
    m_processes.insert(name, snapshot.process);
    report(QStringLiteral("restored process %1 and %2 file(s)")
                   .arg(quoted(name))
                   .arg(snapshot.fileContents.size()),
           Information);
    return true;
}

bool dzConsoleApplication::renameObject(const QString &, const QString &)
{
    report(QStringLiteral("rename is not supported by dzconsole"), Error);
    return false;
}

bool dzConsoleApplication::sweepProcess(const QString &)
{
    report(QStringLiteral("sweep is not supported by dzconsole"), Error);
    return false;
}
