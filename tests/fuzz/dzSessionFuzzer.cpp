// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The console session driven line by line: directives and groups (\begin, \end, \undo, \redo,
// \history), exit, commands that are steps and commands that are not, and raw bytes as lines, in
// an order that the input chooses, over a real scratch folder. Runs go through the whole workspace
// (start, wait, cleanup, their undo and redo) on a runner that starts no process and ends each run
// on a later turn of the event loop, whose turns the input places between its lines; the objects
// it opens are read without a process. What the session prints is read back, and after every
// line:
// - the prompt shows a group exactly while one is open (\begin opens one, \end, exit and the end
//   of the input close it);
// - a group is all or nothing: when \end fails or finds the group empty, the history and the
//   processes are as they were before it; when it runs, the history has one more applied step,
//   the newest;
// - \undo and \redo inside a group are refused and change nothing;
// - a wait outside a group returns with its run ended, as the runner ended it;
// - a group dropped by exit or by the end of the input is an error (so a script fails), and
//   nothing of it ran;
// - after exit the session asks to quit.

#include "dzConsoleObserver.h"
#include "dzConsoleSession.h"
#include "dzInstantRunner.h"
#include "dzRunSettings.h"
#include "dzRunnerRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &line, const QString &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\nline: %s\n%s\n", what, line.toHex().constData(),
                 detail.toUtf8().constData());
    std::abort();
}

// The lines an input's bytes choose from. "@/" stands for the folder of the object files, and
// s_turn for no line but a turn of the event loop, in which the runs go on. On the instant
// runner a run named with a 'b' fails, one named with a 'c' is refused at its start.
const char s_turn[] = "(a turn of the event loop)";
const char *const s_lines[] = {"\\begin",
                               "\\end",
                               "\\undo",
                               "\\redo",
                               "\\undo 2",
                               "\\redo 3",
                               "\\history",
                               "exit",
                               "start a",
                               "start b",
                               "start c",
                               "writeinput a",
                               "writeinput b",
                               "cleanup a",
                               "wait a",
                               "open project @/P",
                               "help start",
                               "bogus",
                               "\\processes",
                               "\\objects",
                               "\\undo x",
                               "\\end extra",
                               "# a comment",
                               "",
                               "tokenize a 1",
                               "start 12",
                               "\\begin now",
                               "quit",
                               "cleanup b",
                               "wait b",
                               "start \"a b\"",
                               "writeinput c",
                               "\\nosuch",
                               "\\redo 0",
                               s_turn,
                               s_turn,
                               "start d",
                               "wait d",
                               "cleanup d",
                               "wait 12",
                               "cleanup 12",
                               "cleanup c",
                               "open material @/M",
                               "open nodeset @/N",
                               "open trajectory @/T (1,2)",
                               "open geometry @/G.step (3,2)",
                               "\\undo 4",
                               "\\redo 2"};
const int s_lineCount = int(sizeof s_lines / sizeof s_lines[0]);

// Everything the session printed on its output so far.
struct Capture
{
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *stream = ::open_memstream(&buffer, &size);

    ~Capture()
    {
        std::fclose(stream);
        std::free(buffer);
    }
    QString since(std::size_t start)
    {
        std::fflush(stream);
        return QString::fromUtf8(buffer + start, int(size - start));
    }
    std::size_t mark()
    {
        std::fflush(stream);
        return size;
    }
};

// What \history and \processes print, and how many steps are applied.
struct State
{
    QString history;
    QString processes;
    int applied = 0;
    int rows = 0;
    // What \processes printed, states and files included.
    QString listing;

    bool operator==(const State &other) const
    {
        return history == other.history && processes == other.processes;
    }
};

State stateOf(dzConsoleSession *session, Capture *out)
{
    State state;
    std::size_t start = out->mark();
    session->handleLine("\\history");
    state.history = out->since(start);
    // The lines pending in an open group are not steps.
    state.history = state.history.left(state.history.indexOf(QLatin1String("pending in the open")));
    const QStringList rows = state.history.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A step's row is a marker ('>' at the last applied one), its number and its text; the
    // other lines are notes such as "(no steps)".
    static const QRegularExpression step(QStringLiteral("^[> ] *[0-9]+  "));
    for (int i = 0; i < rows.size(); ++i) {
        if (!step.match(rows.at(i)).hasMatch())
            continue;
        ++state.rows;
        if (rows.at(i).startsWith(QLatin1Char('>')))
            state.applied = state.rows;
    }
    start = out->mark();
    session->handleLine("\\processes");
    // Only the names: a run goes on by itself, so its state and files change between any two
    // lines.
    state.listing = out->since(start);
    const QStringList processes = state.listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &process : processes)
        state.processes += process.trimmed().section(QLatin1Char(' '), 0, 0) + QLatin1Char('\n');
    return state;
}

// The state that a \processes listing shows for the process of that name; empty when it shows
// none. A row is the name, padded, then the state: "  a b  running, 2 file(s)".
QString shownState(const QString &listing, const QString &name)
{
    static const QStringList states = {QStringLiteral("written"), QStringLiteral("queued"),
                                       QStringLiteral("running"), QStringLiteral("finished"),
                                       QStringLiteral("failed"),  QStringLiteral("cancelled"),
                                       QStringLiteral("unknown")};
    static const QRegularExpression wordEnd(QStringLiteral("[ ,]"));
    const QString start = QStringLiteral("  ") + name + QLatin1Char(' ');
    for (const QString &row : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!row.startsWith(start))
            continue;
        const QString word = row.mid(start.size()).trimmed().section(wordEnd, 0, 0);
        if (states.contains(word))
            return word;
    }
    return QString();
}

QString describe(const State &before, const State &after)
{
    return QStringLiteral("before:\n%1%2after:\n%3%4")
            .arg(before.history, before.processes, after.history, after.processes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Runs report their end through the event loop, which needs an application object.
    static int argc = 1;
    static char name[] = "dzSessionFuzzer";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // In memory where the system has a folder for it: the session syncs what it saves, and an
    // input is about the session, not about the disk.
    static QTemporaryDir scratch(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                         ? QStringLiteral("/dev/shm/dzSessionFuzzer-XXXXXX")
                                         : QDir::tempPath()
                                                 + QStringLiteral("/dzSessionFuzzer-XXXXXX"));
    // One working folder for every input, emptied before each.
    const QString work = scratch.filePath(QStringLiteral("w"));
    QDir folder(work);
    if (folder.exists()) {
        for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                           | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    } else {
        QDir().mkpath(work);
    }
    // The objects, written once: a project with a material, a trajectory and a nodeset, each
    // also to be opened alone; the geometry is not there, so that no gmsh is run for it.
    static const bool objectsWritten = [&] {
        const char *const files[][2] = {
                {"M", "name = steel\nE = 210 GPa\nnu = 0.3\ndensity = 7850 kg/m^3\n"},
                {"N", "box = 0 0 0 1 1 1 mm\npressure = -20 MPa\ntrajectory = T\n"},
                {"T", "0 0\n1 1\n"},
                {"P",
                 "analysis = static\nstep time = 1 s\nmaterial = M\ntrajectory = T (1,2)\n"
                 "nodeset = N\n"}};
        for (const auto &file : files) {
            QFile object(scratch.filePath(QString::fromLatin1(file[0])));
            if (!object.open(QIODevice::WriteOnly) || object.write(file[1]) < 0)
                return false;
        }
        return true;
    }();
    if (!objectsWritten)
        fail("the object files cannot be written", QByteArray(), scratch.path());
    // The object files by their full names, so that the current folder does not matter.
    static const QByteArray objects = QFile::encodeName(scratch.path()) + '/';
    // Runs start no process: the instant runner, added once under its scheduler's name.
    static const bool added = dzRunnerRegistry::add(&dzInstantRunner::description());
    if (!added)
        fail("the instant runner cannot be added", QByteArray(),
             dzRunnerRegistry::names().join(QLatin1Char(' ')));

    Capture out;
    std::FILE *err = std::fopen("/dev/null", "w");
    {
        dzConsoleObserver observer(out.stream, err, false, false);
        dzConsoleSession session(work, &observer);
        // No process is made for a run: one made from this large program costs more than all
        // the rest of an input.
        dzRunSettings settings;
        settings.solver = QStringLiteral("dz-fuzz-solver {input} {name}");
        settings.scheduler = dzInstantRunner::description().name;
        settings.jobs = 16;
        session.setRunSettings(settings);
        bool groupOpen = false;
        // The state after the last line, where it was read and nothing has changed since: the
        // next line's state before. A turn of the event loop lets the runs go on, so it is read
        // again.
        std::optional<State> known;
        std::size_t at = 0;
        for (int lines = 0; at < size && lines < 200 && !session.quitRequested(); ++lines) {
            QByteArray line;
            const unsigned choice = data[at++];
            const bool fromTable = choice < 0xE0;
            if (fromTable) {
                line = s_lines[choice % unsigned(s_lineCount)];
                if (line == s_turn) {
                    QCoreApplication::processEvents();
                    known.reset();
                    continue;
                }
                line.replace("@/", objects);
            } else {
                // Raw bytes up to the next newline, as the console reads them.
                while (at < size && data[at] != '\n' && line.size() < 300)
                    line += char(data[at++]);
                if (at < size)
                    ++at;
            }
            const QString trimmed = QString::fromUtf8(line).trimmed();
            const bool isUndoRedo = trimmed.startsWith(QLatin1String("\\undo"))
                    || trimmed.startsWith(QLatin1String("\\redo"));
            // The states are read only where a check needs them: around the lines of a group,
            // and after a wait.
            const bool wasOpen = groupOpen;
            const bool waits = !wasOpen && fromTable && trimmed.startsWith(QLatin1String("wait "));
            const State before = !wasOpen ? State() : known ? *known : stateOf(&session, &out);
            const int errorsBefore = observer.errorCount();
            session.handleLine(line);
            const bool opensGroup = trimmed == QLatin1String("\\begin") && line.indexOf('\0') < 0;
            if (opensGroup)
                groupOpen = true;
            if (trimmed == QLatin1String("\\end") && line.indexOf('\0') < 0)
                groupOpen = false;
            if (session.quitRequested())
                groupOpen = false;
            if (session.prompt()
                != (groupOpen ? QLatin1String("dz(group)> ") : QLatin1String("dz> ")))
                fail("the prompt does not show whether a group is open", line, session.prompt());
            if (session.quitRequested()) {
                if (wasOpen && observer.errorCount() == errorsBefore)
                    fail("a group dropped by exit is not an error", line, QString());
                break;
            }
            known.reset();
            if (!wasOpen && !groupOpen && !waits)
                continue;
            const State after = stateOf(&session, &out);
            if (wasOpen && !groupOpen) {
                // \end: the whole group ran as one new step, or nothing of it did.
                const bool ran = !(after == before);
                if (ran && (after.applied != before.applied + 1 || after.rows != after.applied))
                    fail("a group that ran is not one new applied step", line,
                         describe(before, after));
            } else if (wasOpen && isUndoRedo) {
                if (!(after == before) || observer.errorCount() == errorsBefore)
                    fail("\\undo or \\redo inside a group was not refused", line,
                         describe(before, after));
            } else if (wasOpen && !(after.history == before.history)) {
                fail("the history changed while a group was collected", line,
                     describe(before, after));
            }
            // A wait that ran (outside a group) returns once the run has ended, and as the
            // instant runner ended it: failed for a name with a 'b', finished otherwise.
            if (waits) {
                const QString name = trimmed.mid(5);
                const QString shown = shownState(after.listing, name);
                const bool fails = name.contains(QLatin1Char('b'));
                if (shown == QLatin1String("running") || shown == QLatin1String("queued")
                    || (shown == QLatin1String("finished") && fails)
                    || (shown == QLatin1String("failed") && !fails))
                    fail("a run that was waited for goes on, or ended otherwise than it did", line,
                         after.listing);
            }
            known = after;
        }
        if (!session.quitRequested()) {
            const State before = stateOf(&session, &out);
            const int errorsBefore = observer.errorCount();
            session.finishInput();
            if (groupOpen && observer.errorCount() == errorsBefore)
                fail("input ending inside a group is not an error", QByteArray(), QString());
            if (session.prompt() != QLatin1String("dz> "))
                fail("the group is still open after the input ended", QByteArray(), QString());
            if (!(stateOf(&session, &out) == before))
                fail("something of a dropped group ran", QByteArray(), QString());
        }
    }
    std::fclose(err);
    return 0;
}
