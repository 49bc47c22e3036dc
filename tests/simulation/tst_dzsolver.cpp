// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// dzsolver as a program: every kind of failed run ends with one clear line, a non-zero status and
// nothing left behind but its log; a stopped run takes its gmsh or ccx with it; threads follow
// --threads or the CPUs the run may use; a failed rerun keeps the last good results; a meshed
// run reports its mesh, its progress and a summary.

#include "dzSimulationFixture.h"

#include <dzFrdResult.h>

#include <QDirIterator>
#include <QRegularExpression>

#include <csignal>

#include <signal.h>

using namespace dzSimulationTest;

class tst_Dzsolver : public QObject
{
    Q_OBJECT

private slots:
    void failures_data();
    void failures();
    void stop_data();
    void stop();
    void threads_data();
    void threads();
    void failedRerunKeepsResults();
    void truncatedResult();
    void meshedRunReports();
    void incrementsShowTheirTime();
    void staticStepProgress_data();
    void staticStepProgress();
    void concurrentRuns();
    void sameDeckSameMesh();
};

namespace {

const QStringList twoThreads = {QStringLiteral("--threads"), QStringLiteral("2")};

QByteArray cubeDeck(const QByteArray &loads)
{
    return "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n"
           "8,0,1,1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8\n"
           "*NSET, NSET=X0\n1,4,5,8\n*NSET, NSET=X1\n2,3,6,7\n"
            + dzSimulationTest::steel()
            + "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n" + loads
            + "*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n";
}

const QByteArray cubeHeld = "*BOUNDARY\nX0, 1, 1\n1, 2, 3\n4, 3, 3\n5, 2, 2\n*CLOAD\nX1, 1, 52.5\n";

// Processes whose working folder is inside the given one: what a stopped run may leave running.
QStringList processesIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString pid = QFileInfo(it.next()).fileName();
        const QString cwd = QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
        if (!cwd.isEmpty() && cwd.startsWith(folder))
            found.append(pid + QLatin1Char(' ') + cwd);
    }
    return found;
}

} // namespace

void tst_Dzsolver::failures_data()
{
    // A meshed row edits the written cantilever's deck (from becomes to); the others run the
    // deck of the user's own given.
    QTest::addColumn<bool>("meshed");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("deck");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ccxRan");

    const QByteArray held = "*BOUNDARY\nFIX, 1, 3\n";
    QTest::newRow("an undefined node set: the card image belongs to the error")
            << true << held << QByteArray("*BOUNDARY\nNOSUCH, 1, 3\n") << QByteArray()
            << QStringLiteral("*ERROR reading *BOUNDARY. Card image: NOSUCH,1,3") << true;
    QTest::newRow("a selection that found no face (gmsh dropped it)")
            << true << QByteArray("LOAD_F, P") << QByteArray("EMPTY_F, P") << QByteArray()
            << QStringLiteral("facial surface EMPTY_F has not yet been defined") << true;
    QTest::newRow("a missing material")
            << true << QByteArray("*ELASTIC\n210000, 0.3\n") << QByteArray() << QByteArray()
            << QStringLiteral("*ERROR in calinput: no elastic constants") << true;
    QTest::newRow("a section's material that does not exist: one message for all elements")
            << true << QByteArray("ELSET=EALL, MATERIAL=STEEL")
            << QByteArray("ELSET=EALL, MATERIAL=NOSUCH") << QByteArray()
            << QStringLiteral("no material was assigned to element") << true;
    QTest::newRow("a missing include (ccx itself exits 0)")
            << false << QByteArray() << QByteArray()
            << cubeDeck(cubeHeld).prepend("*INCLUDE, INPUT=nowhere.inp\n")
            << QStringLiteral("*ERROR in readinput: cannot open file") << true;
    QTest::newRow("an unconstrained part (ccx itself exits 0)")
            << true << held << QByteArray() << QByteArray()
            << QStringLiteral("exceeds the model's size") << true;
    QTest::newRow("a deck that ccx crashes on")
            << false << QByteArray() << QByteArray()
            << QByteArray("*NODE\n1,0,0,0\n*ELEMNT\n*STEP\n*STATIC\n*END STEP\n")
            << QStringLiteral("ccx failed (it crashed)") << true;
    QTest::newRow("a deck without a step: ccx exits 0 with an empty result")
            << false << QByteArray() << QByteArray()
            << cubeDeck("").left(cubeDeck("").indexOf("*STEP"))
            << QStringLiteral("job.frd: no nodes") << true;
    QTest::newRow("a part that gmsh cannot read (its STEP file is gone)")
            << true << QByteArray() << QByteArray() << QByteArray()
            << QStringLiteral("gmsh could not mesh") << false;
}

void tst_Dzsolver::failures()
{
    QFETCH(bool, meshed);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, deck);
    QFETCH(QString, message);
    QFETCH(bool, ccxRan);
    Job job;
    QStringList inputs = {QStringLiteral("job.inp")};
    if (meshed) {
        job.writeCantilever(QStringLiteral("job"), 10, 2);
        // A named surface that finds no face, which gmsh drops without a word.
        job.write(QStringLiteral("job.geo"),
                  job.read(QStringLiteral("job.geo"))
                          + "Physical Surface(\"EMPTY\") = Surface In BoundingBox{200,200,200, "
                            "201,201,201};\n");
        if (!from.isEmpty())
            job.edit(QStringLiteral("job.inp"), from, to);
        if (QTest::currentTestFailed())
            return;
        inputs = Job::cantileverFiles(QStringLiteral("job"));
        if (!ccxRan) {
            QVERIFY(QFile::remove(job.path(QStringLiteral("cantilever.step"))));
            inputs.removeAll(QStringLiteral("cantilever.step"));
        }
    } else {
        job.write(QStringLiteral("job.inp"), deck);
    }
    const Run run = job.run(twoThreads + QStringList {QStringLiteral("job.inp")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // One clear line of its own, the last.
    const QStringList lines = run.err.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(lines.last().startsWith(QLatin1String("dzsolver: ")), qPrintable(run.err));
    QVERIFY2(!run.out.contains(QLatin1String("summary:")), qPrintable(run.out));
    // ccx's flood (a message per element) comes to a few lines.
    QVERIFY2(lines.size() < 10, qPrintable(run.err));
    if (ccxRan)
        inputs << QStringLiteral("job.ccx.log");
    inputs.sort();
    QCOMPARE(job.files(), inputs);
}

void tst_Dzsolver::stop_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM while gmsh meshes") << QStringLiteral("progress: 0%") << SIGTERM;
    QTest::newRow("SIGTERM while ccx solves") << QStringLiteral("mesh: ") << SIGTERM;
    QTest::newRow("SIGINT while ccx solves") << QStringLiteral("mesh: ") << SIGINT;
    // ccx's first phase shows while it still runs: its output comes line by line, not at its end.
    QTest::newRow("SIGTERM once ccx's first phase showed")
            << QStringLiteral("progress: 38%") << SIGTERM;
    // No chance to clean up: its children still go (the closed pipe or the kernel's signal at
    // their parent's death), its scratch folder stays.
    QTest::newRow("SIGKILL while ccx solves") << QStringLiteral("mesh: ") << SIGKILL;
}

void tst_Dzsolver::stop()
{
    QFETCH(QString, after);
    QFETCH(int, signal);
    Job job;
    // Fine enough that meshing and solving take a few seconds.
    job.writeCantilever(QStringLiteral("job"), 1.6, 2);
    if (QTest::currentTestFailed())
        return;
    QProcess process;
    process.setWorkingDirectory(job.path());
    process.start(QStringLiteral(DZSOLVER_PATH),
                  twoThreads + QStringList {QStringLiteral("job.inp")});
    QVERIFY(process.waitForStarted());
    QByteArray out;
    while (!out.contains(after.toUtf8()) && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    QVERIFY2(out.contains(after.toUtf8()), out.constData());
    QTest::qWait(200);
    QVERIFY2(!processesIn(job.path()).isEmpty(), "gmsh or ccx should be running");
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(10000));
    // A killed parent's children get their own SIGKILL from the kernel, a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(processesIn(job.path()), QStringList(), 5000);
    if (signal == SIGKILL)
        return;
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    const QStringList left = Job::cantileverFiles(QStringLiteral("job"))
            + QStringList {QStringLiteral("job.ccx.log")};
    for (const QString &file : job.files())
        QVERIFY2(left.contains(file), qPrintable(file));
}

void tst_Dzsolver::threads_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("used");

    QTest::newRow("--threads over inherited CCX_NPROC_* and OMP_NUM_THREADS")
            << twoThreads
            << QStringList {QStringLiteral("CCX_NPROC_STIFFNESS=3"),
                            QStringLiteral("CCX_NPROC_EQUATION_SOLVER=3"),
                            QStringLiteral("OMP_NUM_THREADS=3")}
            << QStringLiteral("Using up to 2 cpu(s)");
    QTest::newRow("Slurm's CPUs per task") << QStringList()
                                           << QStringList {QStringLiteral("SLURM_CPUS_PER_TASK=1"),
                                                           QStringLiteral("OMP_NUM_THREADS=4")}
                                           << QStringLiteral("Using up to 1 cpu(s)");
    QTest::newRow("the affinity mask") << QStringList {QStringLiteral("taskset")}
                                       << QStringList {QStringLiteral("OMP_NUM_THREADS=4")}
                                       << QStringLiteral("Using up to 2 cpu(s)");
}

void tst_Dzsolver::threads()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, used);
    // Enough elements that ccx uses every thread it may.
    Job job;
    job.writeCantilever(QStringLiteral("cube"), 10, 2);
    if (QTest::currentTestFailed())
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SLURM_CPUS_PER_TASK"));
    for (const QString &pair : environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess process;
    process.setWorkingDirectory(job.path());
    process.setProcessEnvironment(env);
    if (arguments == QStringList {QStringLiteral("taskset")})
        process.start(QStringLiteral("taskset"),
                      {QStringLiteral("-c"), QStringLiteral("0,1"), QStringLiteral(DZSOLVER_PATH),
                       QStringLiteral("cube.inp")});
    else
        process.start(QStringLiteral(DZSOLVER_PATH),
                      arguments + QStringList {QStringLiteral("cube.inp")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QFile log(job.path(QStringLiteral("cube.ccx.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    // SPOOLES factors on one thread whatever the count: its threads give wrong solutions now and
    // then on a loaded machine.
    const QRegularExpression any(QStringLiteral("(Using up to \\d+ cpu\\(s\\)) for (.+)\\."));
    auto match = any.globalMatch(text);
    QVERIFY(match.hasNext());
    bool factored = false;
    while (match.hasNext()) {
        const QRegularExpressionMatch line = match.next();
        const bool spooles = line.captured(2) == QLatin1String("spooles");
        factored = factored || spooles;
        QCOMPARE(line.captured(1), spooles ? QStringLiteral("Using up to 1 cpu(s)") : used);
    }
    QVERIFY(factored);
}

void tst_Dzsolver::failedRerunKeepsResults()
{
    Job job;
    job.write(QStringLiteral("cube.inp"), cubeDeck(cubeHeld));
    QCOMPARE(job.run(twoThreads + QStringList {QStringLiteral("cube.inp")}).exitCode, 0);
    auto contents = [&](const QString &file) {
        QFile f(job.path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray frd = contents(QStringLiteral("cube.frd"));
    const QByteArray dat = contents(QStringLiteral("cube.dat"));
    QVERIFY(dzFrdResult::read(job.path(QStringLiteral("cube.frd"))).isValid());
    job.write(QStringLiteral("cube.inp"), cubeDeck(cubeHeld).replace("210000., 0.3\n", ""));
    QCOMPARE(job.run(twoThreads + QStringList {QStringLiteral("cube.inp")}).exitCode, 1);
    QCOMPARE(contents(QStringLiteral("cube.frd")), frd);
    QCOMPARE(contents(QStringLiteral("cube.dat")), dat);
    QCOMPARE(job.files(),
             QStringList({QStringLiteral("cube.ccx.log"), QStringLiteral("cube.cvg"),
                          QStringLiteral("cube.dat"), QStringLiteral("cube.frd"),
                          QStringLiteral("cube.inp"), QStringLiteral("cube.sta")}));
}

void tst_Dzsolver::truncatedResult()
{
    // A full disk, made by a file size limit: ccx writes part of its .frd and exits 0.
    Job job;
    job.writeCantilever(QStringLiteral("job"), 5, 2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(job.run(twoThreads + QStringList {QStringLiteral("job.inp")}).exitCode, 0);
    QFile frd(job.path(QStringLiteral("job.frd")));
    QVERIFY(frd.open(QIODevice::ReadOnly));
    const QByteArray good = frd.readAll();
    frd.close();
    // Now the mesh is the deck's own include, as in a deck of the user's.
    QVERIFY(QFile::remove(job.path(QStringLiteral("job.geo"))));
    const QStringList before = job.files();

    QProcess process;
    process.setWorkingDirectory(job.path());
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("trap '' XFSZ; exec prlimit --fsize=%1 \"$0\" \"$@\"")
                           .arg(good.size() / 2),
                   QStringLiteral(DZSOLVER_PATH), QStringLiteral("--threads"), QStringLiteral("2"),
                   QStringLiteral("job.inp")});
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(err.trimmed().endsWith(QLatin1String(
                     "dzsolver: job.frd: the file ends early (truncated: a stopped or "
                     "failed run?)")),
             qPrintable(err));
    QCOMPARE(job.files(), before);
    QVERIFY(frd.open(QIODevice::ReadOnly));
    QCOMPARE(frd.readAll(), good);
}

void tst_Dzsolver::meshedRunReports()
{
    Job job;
    job.writeCantilever(QStringLiteral("job"), 10, 1);
    if (QTest::currentTestFailed())
        return;
    const Run run = job.run(twoThreads + QStringList {QStringLiteral("job.inp")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QLatin1String("linear tetrahedra (C3D4)")), qPrintable(run.err));

    const dzFrdResult result = dzFrdResult::read(job.path(QStringLiteral("job.frd")));
    QVERIFY(result.isValid());
    const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("mesh: %1 nodes, %2 elements (C3D4)")
                                    .arg(result.nodeCount())
                                    .arg(result.elements().size())),
             qPrintable(run.out));
    int last = -1;
    for (const QString &line : lines) {
        if (!line.startsWith(QLatin1String("progress: ")))
            continue;
        const int percent = line.mid(10).chopped(1).toInt();
        QVERIFY2(percent > last, qPrintable(run.out));
        last = percent;
    }
    QCOMPARE(last, 100);
    QVERIFY(lines.contains(QStringLiteral("increments: 1 in 1 step(s), 0 cutback(s)")));
    // The summary comes last, with units from the deck's header and the reaction of 100 N.
    const QRegularExpression summary(QStringLiteral(
            "^summary: max displacement [0-9.e-]+ mm at node \\d+ \\(100, [0-9.]+, [0-9.]+\\); "
            "max von Mises stress [0-9.e]+ MPa at node \\d+ \\([0-9., ]+\\); "
            "reaction on FIX \\([-0-9.e]+, 100, [-0-9.e]+\\) N$"));
    QVERIFY2(summary.match(lines.last()).hasMatch(), qPrintable(lines.last()));
    QStringList files = Job::cantileverFiles(QStringLiteral("job"))
            + QStringList {QStringLiteral("job.ccx.log"),  QStringLiteral("job.cvg"),
                           QStringLiteral("job.dat"),      QStringLiteral("job.frd"),
                           QStringLiteral("job.mesh.inp"), QStringLiteral("job.sta")};
    files.sort();
    QCOMPARE(job.files(), files);
}

void tst_Dzsolver::incrementsShowTheirTime()
{
    // Transient conduction in ten fixed increments of 10 s over 100 s: each shows the share of
    // the period it reached, from 32 % (after the mesh) to 95 %.
    // The writer's transient step lets ccx lengthen its increments; this deck fixes them
    // (DIRECT), on the bar that the written script meshes.
    Job job;
    job.writeBar(QStringLiteral("job"), 10);
    if (QTest::currentTestFailed())
        return;
    job.write(QStringLiteral("job.inp"),
              "** job: geometry bar.step, material steel.mat\n** units: mm t s N MPa mW K\n"
              "*INCLUDE, INPUT=job.mesh.inp\n*MATERIAL, NAME=STEEL\n*CONDUCTIVITY\n50.\n"
              "*DENSITY\n7.85e-9\n*SPECIFIC HEAT\n4.6e8\n"
              "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
              "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, 300.\n"
              "*STEP, INC=100\n*HEAT TRANSFER, DIRECT\n10., 100.\n*BOUNDARY\nCOLD, 11, 11, 300.\n"
              "*DFLUX\nINFLOW_F, S, 5.\n*NODE FILE, FREQUENCY=1\nNT\n*END STEP\n");
    const Run run = job.run(twoThreads + QStringList {QStringLiteral("job.inp")});
    QCOMPARE(run.exitCode, 0);
    QStringList solving;
    bool meshed = false;
    for (const QString &line : run.out.split(QLatin1Char('\n'))) {
        meshed = meshed || line.startsWith(QLatin1String("mesh: "));
        if (meshed && line.startsWith(QLatin1String("progress: ")))
            solving.append(line.mid(10));
    }
    QCOMPARE(solving.join(QLatin1Char(' ')),
             QStringLiteral("32% 38% 44% 50% 57% 63% 69% 76% 82% 88% 95% 100%"));
    QVERIFY2(run.out.contains(QLatin1String("increments: 10 in 1 step(s), 0 cutback(s)")),
             qPrintable(run.out));
    // Held at 300 K at x = 0, warmer towards the inflow at x = 100.
    const QRegularExpression summary(QStringLiteral("\\nsummary: temperature 300 K at node \\d+ "
                                                    "\\(0, [0-9.]+, [0-9.]+\\) to 30[0-9.]+ K at "
                                                    "node \\d+ \\(100, [0-9.]+, [0-9.]+\\)\\n$"));
    QVERIFY2(summary.match(run.out).hasMatch(), qPrintable(run.out));
}

void tst_Dzsolver::staticStepProgress_data()
{
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<int>("increments");
    // Four fixed increments of a quarter of the period: the time each reached, up to 95 %.
    QTest::newRow("a nonlinear step, by the time of its increments")
            << QByteArray("*STEP, NLGEOM\n*STATIC, DIRECT\n0.25, 1.\n")
            << QStringLiteral("0% 23% 47% 71% 95% 100%") << 4;
    // ccx solves a linear model once, whatever the time line says: the solve's phases.
    QTest::newRow("a linear step with increments, by the phases of its one solve")
            << QByteArray("*STEP\n*STATIC, DIRECT\n0.25, 1.\n")
            << QStringLiteral("0% 9% 28% 76% 95% 100%") << 1;
}

void tst_Dzsolver::staticStepProgress()
{
    QFETCH(QByteArray, step);
    QFETCH(QString, progress);
    QFETCH(int, increments);
    Job job;
    job.write(QStringLiteral("cube.inp"), cubeDeck(cubeHeld).replace("*STEP\n*STATIC\n", step));
    const Run run =
            job.run({QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("cube.inp")});
    QCOMPARE(run.exitCode, 0);
    QStringList shown;
    for (const QString &line : run.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("progress: ")))
            shown.append(line.mid(10));
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), progress);
    QVERIFY2(run.out.contains(QStringLiteral("increments: %1 in 1 step(s)").arg(increments)),
             qPrintable(run.out));
}

void tst_Dzsolver::concurrentRuns()
{
    // Two jobs in one folder at once: each in its own scratch folder, ccx's spooles.out included.
    Job job;
    job.write(QStringLiteral("a.inp"), cubeDeck(cubeHeld));
    job.write(QStringLiteral("b.inp"), cubeDeck(QByteArray(cubeHeld).replace("52.5", "105.")));
    QProcess a, b;
    for (QProcess *process : {&a, &b}) {
        process->setWorkingDirectory(job.path());
        process->start(QStringLiteral(DZSOLVER_PATH),
                       {QStringLiteral("--threads"), QStringLiteral("1"),
                        process == &a ? QStringLiteral("a.inp") : QStringLiteral("b.inp")});
    }
    QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);
    const dzFrdResult ra = dzFrdResult::read(job.path(QStringLiteral("a.frd")));
    const dzFrdResult rb = dzFrdResult::read(job.path(QStringLiteral("b.frd")));
    QVERIFY(ra.isValid() && rb.isValid());
    // Twice the load, twice the stretch: each read its own deck and wrote its own result.
    const int corner = ra.nodeIndex(7);
    QVERIFY(corner >= 0);
    QCOMPARE(rb.field(QStringLiteral("DISP")).value(rb.nodeIndex(7), 0),
             2 * ra.field(QStringLiteral("DISP")).value(corner, 0));
    QCOMPARE(job.files(),
             QStringList({QStringLiteral("a.ccx.log"), QStringLiteral("a.cvg"),
                          QStringLiteral("a.dat"), QStringLiteral("a.frd"), QStringLiteral("a.inp"),
                          QStringLiteral("a.sta"), QStringLiteral("b.ccx.log"),
                          QStringLiteral("b.cvg"), QStringLiteral("b.dat"), QStringLiteral("b.frd"),
                          QStringLiteral("b.inp"), QStringLiteral("b.sta")}));
}

QTEST_GUILESS_MAIN(tst_Dzsolver)
void tst_Dzsolver::sameDeckSameMesh()
{
    // The worked example run twice on four threads: the same deck gives the same mesh, and so
    // the same summary (round-off of the solve shown as zero).
    Job job;
    const QDir example(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &file : example.entryList(QDir::Files))
        QVERIFY(QFile::copy(example.filePath(file), job.path(file)));
    job.writeDeck(QStringLiteral("job"), QStringLiteral("plate.project"));
    if (QTest::currentTestFailed())
        return;
    const QStringList fourThreads = {QStringLiteral("--threads"), QStringLiteral("4"),
                                     QStringLiteral("job.inp")};
    QByteArray meshes[2];
    QString summaries[2];
    for (int i = 0; i < 2; ++i) {
        const Run run = job.run(fourThreads);
        QCOMPARE(run.exitCode, 0);
        meshes[i] = job.read(QStringLiteral("job.mesh.inp"));
        summaries[i] = run.out.trimmed().section(QLatin1Char('\n'), -1);
    }
    QVERIFY(!meshes[0].isEmpty());
    QVERIFY2(meshes[0] == meshes[1], "the two meshes differ");
    QCOMPARE(summaries[1], summaries[0]);
}

#include "tst_dzsolver.moc"
