// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The two programs answer the same lines alike: the real dzconsole, fed line by line through a
// pipe, and the dzstudio window, typed into on the offscreen platform, each in a folder of its
// own. After every line what each said (messages with their kinds, listings) and the files of
// its folder must be the same. Run once in English and once under LANG=de_DE.UTF-8.

#include "dzStudioWindow.h"

#include <dzCommandLine.h>
#include <dzMessageLog.h>
#include <dzTranslations.h>

#include <QCommandLineParser>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A folder as both programs start in it: the worked example, its part once more to open on its
// own, and the solver.
void prepare(const QString &folder, const QByteArray &solver)
{
    const QDir plate(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &name : plate.entryList(QDir::Files))
        QVERIFY(QFile::copy(plate.filePath(name), folder + QLatin1Char('/') + name));
    QVERIFY(QFile::copy(plate.filePath(QStringLiteral("plate.step")),
                        folder + QStringLiteral("/part.stp")));
    QFile conf(folder + QStringLiteral("/dz.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("solver=" + solver + "\njobs=16\n");
}

// The folder's files and what they hold, its own name taken out. The saved list of processes is
// left out: it is written within a second of a change, not at a line's end.
QString files(const QString &folder)
{
    QString listing;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        listing += QStringLiteral("--- ") + name + QLatin1Char('\n')
                + readFile(folder + QLatin1Char('/') + name)
                          .replace(folder, QStringLiteral("WORK"));
    return listing;
}

// What the console printed for one line, in the words both programs share: a warning or error
// with its kind, anything else (information, notes, listings) as its text.
QString consoleSaid(QString text, const QString &folder)
{
    QStringList lines;
    for (QString line : text.replace(folder, QStringLiteral("WORK")).split(QLatin1Char('\n'))) {
        line.remove(QRegularExpression(QStringLiteral("^-:\\d+: ")));
        if (line.startsWith(QLatin1String("info: ")) || line.startsWith(QLatin1String("note: ")))
            line = line.mid(6);
        else if (line.startsWith(QLatin1String("warning: ")))
            line = QStringLiteral("W: ") + line.mid(9);
        else if (line.startsWith(QLatin1String("error: ")))
            line = QStringLiteral("E: ") + line.mid(7);
        else if (line.startsWith(QLatin1String("progress: ")))
            continue; // the bar's last value, which a window shows in its bar
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// The same for the entries of the window's log, the entered line's own first.
QString studioSaid(QString text, const QString &line, const QString &folder)
{
    const QString echo = QStringLiteral("> ") + line + QLatin1Char('\n');
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    if (text.startsWith(echo))
        text.remove(0, int(echo.size()));
    else if (text == echo.trimmed())
        text.clear();
    QStringList lines;
    for (QString shown : text.replace(folder, QStringLiteral("WORK")).split(QLatin1Char('\n'))) {
        if (shown.startsWith(QLatin1String("Information: ")))
            shown = shown.mid(13);
        else if (shown.startsWith(QLatin1String("Warning: ")))
            shown = QStringLiteral("W: ") + shown.mid(9);
        else if (shown.startsWith(QLatin1String("Error: ")))
            shown = QStringLiteral("E: ") + shown.mid(7);
        if (!shown.isEmpty())
            lines.append(shown);
    }
    return lines.join(QLatin1Char('\n'));
}

// The lines a run printed ("job-1: ...") go to runs: a window hears them whenever its event loop
// runs, a console reading a script only where it waits, so they may come after another line.
QString withoutRunOutput(const QString &said, const QStringList &started, QStringList *runs)
{
    QStringList kept;
    for (const QString &line : said.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1String(": "), 0, 0);
        if (line.contains(QLatin1String(": ")) && started.contains(name))
            runs->append(line);
        else
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

// A solver that runs until stopped and prints nothing, so that a run's state does not depend on
// the machine's speed; the tour waits for the real one.
const char *const s_quiet = "sh -c \"exec sleep 600\" {name}";

QStringList readmeTour()
{
    const QString readme = readFile(QStringLiteral(DZ_README));
    const int tour = readme.indexOf(QLatin1String("A tour, from the checkout"));
    const int start = readme.indexOf(QLatin1String("<<'END'\n"), tour) + 8;
    const int end = readme.indexOf(QLatin1String("\nEND\n"), start);
    if (tour < 0 || start <= 8 || end <= start)
        return {};
    return readme.mid(start, end - start).split(QLatin1Char('\n'));
}

} // namespace

class tst_Parity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameAnswers_data();
    void sameAnswers();
};

void tst_Parity::sameAnswers_data()
{
    QTest::addColumn<QByteArray>("solver");
    QTest::addColumn<QStringList>("lines");
    // A solver that runs until stopped and prints nothing (s_quiet), so that a run's state does
    // not depend on the machine's speed. The tour waits for one that ends, and whose results are
    // the same in both folders to the last digit, which ccx's are not (its threads add up in
    // another order on each run): it copies the deck to a result's name and says so.
    const QByteArray quiet = s_quiet;
    const QByteArray copying = "sh -c 'cp \"$0.inp\" \"$0.dat\" && echo copied' {name}";
    QStringList tour;
    for (QString line : readmeTour())
        tour.append(line.replace(QStringLiteral("/tmp/dz-tour/"), QString()));
    QVERIFY(tour.size() > 3);
    QTest::newRow("the README's tour") << copying << tour;
    QTest::newRow("directives and listings") << quiet
                                             << QStringList {"\\?",
                                                             "\\history",
                                                             "\\processes",
                                                             "open project plate.project",
                                                             "start a",
                                                             "start j10",
                                                             "start j2",
                                                             "start j1",
                                                             "\\processes",
                                                             "\\undo",
                                                             "\\redo",
                                                             "\\undo 9",
                                                             "\\redo 2",
                                                             "\\objects",
                                                             "open geometry part.stp (3,2)",
                                                             "\\objects",
                                                             "\\history",
                                                             "\\save saved.dz"};
    QTest::newRow("groups") << quiet
                            << QStringList {"open project plate.project",
                                            "\\begin",
                                            "start g1",
                                            "start g2",
                                            "\\history",
                                            "\\end",
                                            "\\history",
                                            "\\begin",
                                            "start g3",
                                            "\\abort",
                                            "\\end",
                                            "\\begin",
                                            "wait g9",
                                            "start g4",
                                            "\\end",
                                            "\\begin",
                                            "\\undo",
                                            "\\end",
                                            "\\undo",
                                            "\\undo"};
    // Started and waited for in one step: between lines a console hears a run's output, a
    // window only in its next wait, and a summary that comes while waiting is said by the wait.
    QTest::newRow("a run's summary")
            << QByteArray("sh -c '[ $0 = plain ] || echo \"summary: max |u| 0.19 mm at node 7\"' "
                          "{name}")
            << QStringList {"open project plate.project",
                            "writeinput s",
                            "\\begin",
                            "start s",
                            "wait s",
                            "\\end",
                            "start plain",
                            "wait plain",
                            "\\processes",
                            "\\undo 3",
                            "\\processes"};
    QTest::newRow("errors and tokens")
            << quiet
            << QStringList {"bogus",
                            "strat a",
                            "start",
                            "open geometry \"no such.stp\" (3,2)",
                            "open geometry part.stp (2,3)",
                            "\\nosuch",
                            "\\undo x",
                            "tokenize open geometry \"my dir/a b.stp\" (2,3)",
                            "start \"unclosed",
                            "wait nobody",
                            "cleanup nobody"};
}

void tst_Parity::sameAnswers()
{
    QFETCH(QByteArray, solver);
    QFETCH(QStringList, lines);
    QTemporaryDir consoleFolder;
    QTemporaryDir studioFolder;
    QVERIFY(consoleFolder.isValid() && studioFolder.isValid());
    prepare(consoleFolder.path(), solver);
    prepare(studioFolder.path(), solver);

    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral(DZ_CONSOLE),
                  {QStringLiteral("--echo"), QStringLiteral("--workdir"), consoleFolder.path()});
    QVERIFY(console.waitForStarted());
    // Should a check fail, the console still reaches the end of its input and stops its runs.
    struct Ending
    {
        QProcess &process;
        ~Ending()
        {
            process.closeWriteChannel();
            process.waitForFinished(10000);
        }
    } ending {console};

    dzStudioWindow window(studioFolder.path());
    dzRunSettings settings;
    QString problem;
    QCommandLineParser noOptions;
    for (const QCommandLineOption &option : dzRunSettings::options())
        noOptions.addOption(option);
    QVERIFY(noOptions.parse({QStringLiteral("dzstudio")}));
    QVERIFY2(settings.load(studioFolder.path(), noOptions, &problem), qPrintable(problem));
    window.setRunSettings(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QByteArray printed;
    QStringList started;
    QStringList studioRuns;
    QStringList consoleRuns;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The console echoes each line it reads, the mark too, once the line before is done.
        const QByteArray mark = "# line " + QByteArray::number(i + 1) + " done";
        console.write(line.toUtf8() + '\n' + mark + '\n');
        while (!printed.contains('\n' + mark + '\n') && console.waitForReadyRead(10000))
            printed += console.readAll();
        printed += console.readAll();
        const int echo = printed.indexOf(line.toUtf8() + '\n');
        const int end = printed.indexOf('\n' + mark + '\n');
        QVERIFY2(echo >= 0 && end >= echo,
                 qPrintable(line + QLatin1Char('\n') + QString::fromUtf8(printed)));
        // What a run printed while the console waited for this line stands before its echo.
        const QString consoleText = QString::fromUtf8(
                printed.left(echo)
                + printed.mid(echo + line.toUtf8().size() + 1, end - echo - line.toUtf8().size()));
        printed.remove(0, end + mark.size() + 2);

        const int logged = int(window.messageLog()->plainText().size());
        QTest::keyClicks(window.commandLine(), line);
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
        window.commandLine()->clear(); // a failed line stays
        const QString studioText = window.messageLog()->plainText().mid(logged);

        const QString where = QStringLiteral("after line %1, %2").arg(i + 1).arg(line);
        if (line.startsWith(QLatin1String("start ")))
            started.append(line.section(QLatin1Char(' '), 1, 1));
        QCOMPARE(withoutRunOutput(studioSaid(studioText, line, studioFolder.path()), started,
                                  &studioRuns)
                         + QLatin1Char('\n') + where,
                 withoutRunOutput(consoleSaid(consoleText, consoleFolder.path()), started,
                                  &consoleRuns)
                         + QLatin1Char('\n') + where);
        // A run just started writes its log as it goes; after the wait both hold the whole run.
        if (!line.startsWith(QLatin1String("start ")) || solver == s_quiet)
            QCOMPARE(files(studioFolder.path()) + where, files(consoleFolder.path()) + where);
    }
    // What the runs printed, whichever line it came after.
    studioRuns.sort();
    consoleRuns.sort();
    QCOMPARE(studioRuns, consoleRuns);
    console.closeWriteChannel();
    QVERIFY(console.waitForFinished(10000));
    window.processor().setClean();
    window.session().stopLocalRuns();
}

// The locale comes from the environment, as in the programs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    dzTranslations::install({QStringLiteral("dzCommandCORE"), QStringLiteral("dzCommandWidgets"),
                             QStringLiteral("dzCommandModels"), QStringLiteral("dzWorkspace"),
                             QStringLiteral("dzstudio")},
                            QStringLiteral(DZ_QM_DIR));
    tst_Parity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_parity.moc"
