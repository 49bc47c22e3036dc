// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzRunDriver.h"

#include <dzCcxLogFilter.h>
#include <dzFrdResult.h>
#include <dzMeshConverter.h>
#include <dzNodalLoads.h>
#include <dzStaReader.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/prctl.h>

volatile std::sig_atomic_t dzRunDriver::stopSignal = 0;

namespace {

// A child that goes when dzsolver goes, even when dzsolver is killed without a chance to stop it
// while the child is in a long silent stretch (where a closed pipe would not stop it yet).
class dzChildProcess : public QProcess
{
public:
    dzChildProcess()
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override
    {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
#endif
};

void printLine(FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void warnLinearTetrahedra()
{
    printLine(stderr,
              QStringLiteral("dzsolver: warning: linear tetrahedra (C3D4) are far too stiff "
                             "in bending; use element order 2"));
}

QString number(double value)
{
    return QString::number(value, 'g', 4);
}

QString place(const dzFrdResult &result, int index)
{
    const auto p = result.position(index);
    return QStringLiteral("node %1 (%2, %3, %4)")
            .arg(result.nodeId(index))
            .arg(number(p[0]), number(p[1]), number(p[2]));
}

// The totals that *NODE PRINT ..., TOTALS=ONLY writes into NAME.dat, the last of each set:
// " total force (fx,fy,fz) for set FIX and time  0.1000000E+01" and the values a line below.
struct Total
{
    QString what; // ccx's name: "force" (RF), "heat generation" (RFL), ...
    QVector<double> values;
};

QMap<QString, Total> readTotals(const QString &fileName)
{
    QMap<QString, Total> totals; // by set
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return totals;
    static const QRegularExpression header(
            QStringLiteral("^\\s*total (.+?)(?: \\([a-z,]+\\))? for set (\\S+) and time"));
    QString what, set;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            what = match.captured(1);
            set = match.captured(2);
        } else if (!set.isEmpty() && !line.isEmpty()) {
            Total total {what, {}};
            for (const QString &value : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                total.values.append(value.toDouble());
            totals.insert(set, total);
            set.clear();
        }
    }
    return totals;
}

} // namespace

dzRunDriver::dzRunDriver(const QString &input, int threads)
    : m_input(input)
    , m_threads(threads)
{ }

int dzRunDriver::fail(const QString &text)
{
    printLine(stderr, QStringLiteral("dzsolver: %1").arg(text));
    return 1;
}

void dzRunDriver::progress(double fraction)
{
    const int percent =
            int(m_rangeLow + (m_rangeHigh - m_rangeLow) * std::min(1.0, std::max(0.0, fraction)));
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    printLine(stdout, QStringLiteral("progress: %1%").arg(percent));
}

void dzRunDriver::readDeck()
{
    QFile file(m_input);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression units(QStringLiteral("^\\*\\*\\s*units:\\s*(.*)$"));
    static const QRegularExpression stepKind(
            QStringLiteral("^\\*(STATIC|HEAT TRANSFER|DYNAMIC|VISCO|COUPLED TEMPERATURE-"
                           "DISPLACEMENT|UNCOUPLED TEMPERATURE-DISPLACEMENT)\\b"),
            QRegularExpression::CaseInsensitiveOption);
    // ccx solves a static or steady state step in one linear solve, whatever increments its
    // time line gives, unless something in the model is nonlinear: then it goes by increments.
    static const QRegularExpression nonlinearCard(
            QStringLiteral("^\\*(PLASTIC|DEFORMATION PLASTICITY|HYPERELASTIC|HYPERFOAM|CREEP|"
                           "USER MATERIAL|CONTACT PAIR|GAP|RADIATE)\\b|^\\*STEP\\b.*\\bNLGEOM\\b"),
            QRegularExpression::CaseInsensitiveOption);
    bool wantsTimeLine = false;
    bool linearKind = false; // the step's kind is solved in one go when the model is linear
    bool nonlinear = false;
    bool linearKindInIncrements = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("**"))) {
            const QRegularExpressionMatch match = units.match(line);
            if (match.hasMatch() && m_units.isEmpty())
                m_units = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            continue;
        }
        if (line.isEmpty())
            continue;
        if (wantsTimeLine) {
            wantsTimeLine = false;
            // Initial increment, period: a step without its time line lasts 1.
            const QStringList values = line.split(QLatin1Char(','));
            if (!line.startsWith(QLatin1Char('*')) && values.size() > 1
                && values.at(1).trimmed().toDouble() > 0) {
                const double initial = values.at(0).trimmed().toDouble();
                const double period = values.at(1).trimmed().toDouble();
                m_period += period;
                const bool inIncrements = initial > 0 && initial < period;
                if (linearKind)
                    linearKindInIncrements = linearKindInIncrements || inIncrements;
                else
                    m_incremental = m_incremental || inIncrements;
                continue;
            }
            m_period += 1;
        }
        nonlinear = nonlinear || nonlinearCard.match(line).hasMatch();
        const QRegularExpressionMatch kind = stepKind.match(line);
        if (kind.hasMatch()) {
            wantsTimeLine = true;
            // A linear static or steady state step is one increment; the others go by time.
            const QString upper = line.toUpper();
            linearKind = kind.captured(1).toUpper() == QLatin1String("STATIC")
                    || upper.contains(QLatin1String("STEADY STATE"));
            m_incremental = m_incremental || !linearKind;
        }
    }
    if (wantsTimeLine)
        m_period += 1;
    m_incremental = m_incremental || (nonlinear && linearKindInIncrements);
    while (m_units.size() < 7)
        m_units.append(QString());
}

bool dzRunDriver::prepareDeck(const QString &scratch, QString *error)
{
    QFile in(m_input);
    QFile out(scratch + QLatin1Char('/') + m_name + QStringLiteral(".inp"));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot copy %1 into the scratch folder: %2")
                         .arg(m_input, in.isOpen() ? out.errorString() : in.errorString());
        return false;
    }
    // ccx looks for included files from the folder it runs in; the deck's own are beside it,
    // one folder up from the scratch folder, and the converted mesh is in the scratch folder.
    static const QRegularExpression include(
            QStringLiteral("^(\\s*\\*INCLUDE\\s*,\\s*INPUT\\s*=\\s*)(.+?)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        const QRegularExpressionMatch match = include.match(QString::fromUtf8(line));
        if (match.hasMatch()) {
            const QString path = match.captured(2);
            if (QFileInfo(path).isRelative()
                && !QFileInfo::exists(scratch + QLatin1Char('/') + path))
                line = (match.captured(1) + QStringLiteral("../") + path + QLatin1Char('\n'))
                               .toUtf8();
        }
        out.write(line);
    }
    return true;
}

bool dzRunDriver::runProcess(const QString &program, const QStringList &arguments,
                             const QString &workingFolder, bool isCcx, QString *error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // ccx takes its thread count from CCX_NPROC_* before OMP_NUM_THREADS, and caps it at
    // NUMBER_OF_CPUS or the configured CPUs, not at those the run may use.
    for (const QString &key : environment.keys()) {
        if (key.startsWith(QLatin1String("CCX_NPROC")))
            environment.remove(key);
    }
    environment.insert(QStringLiteral("OMP_NUM_THREADS"), QString::number(m_threads));
    environment.insert(QStringLiteral("NUMBER_OF_CPUS"), QString::number(m_threads));
    // ccx's threaded SPOOLES factorization now and then gives a plainly wrong solution (another
    // displacement, a reaction that no longer balances the loads, a stress ten times too high)
    // when its threads are held up, as on a loaded machine; one thread never did. The stiffness,
    // the stresses and the matrix structure keep all the threads.
    environment.insert(QStringLiteral("CCX_NPROC_EQUATION_SOLVER"), QStringLiteral("1"));

    QFile log(m_folder + QLatin1Char('/') + m_name + QStringLiteral(".ccx.log"));
    if (isCcx && !log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("%1: %2").arg(log.fileName(), log.errorString());
        return false;
    }
    dzCcxLogFilter filter;
    // gmsh's stages and the share of the meshing each starts at.
    static const QVector<QPair<QString, double>> stages = {
            {QStringLiteral("Meshing 1D"), 0.0},      {QStringLiteral("Meshing 2D"), 0.1},
            {QStringLiteral("Meshing 3D"), 0.3},      {QStringLiteral("Optimizing"), 0.7},
            {QStringLiteral("Meshing order 2"), 0.8}, {QStringLiteral("Writing"), 0.95}};
    static const QRegularExpression stagePercent(QStringLiteral("\\[\\s*(\\d+)%\\]"));
    int stage = -1;
    auto handle = [&](const QByteArray &raw) {
        QString line = QString::fromLocal8Bit(raw);
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (isCcx) {
            log.write(raw);
            if (!raw.endsWith('\n'))
                log.write("\n");
            const dzCcxLogFilter::Output out = filter.addLine(line);
            for (const QString &message : out.messages)
                printLine(stderr, message);
            if (out.totalTime >= 0 && m_period > 0)
                progress(out.totalTime / m_period);
            // Where in a linear solve each phase begins, in the order of dzCcxLogFilter::Phase.
            static const double phaseShare[] = {0, 0.1, 0.3, 0.8, 1.0};
            // In a run of increments the phases come again in each of them.
            if (out.phase != dzCcxLogFilter::Phase::None
                && (!m_incremental || out.phase == dzCcxLogFilter::Phase::Finished))
                progress(phaseShare[int(out.phase)]);
            return;
        }
        if (line.startsWith(QLatin1String("Error"))) {
            printLine(stderr, QStringLiteral("gmsh: %1").arg(line));
            if (m_firstError.isEmpty())
                m_firstError = line.mid(line.indexOf(QLatin1Char(':')) + 1).trimmed();
            return;
        }
        if (line.startsWith(QLatin1String("Warning"))) {
            printLine(stderr, QStringLiteral("gmsh: %1").arg(line));
            return;
        }
        for (int i = stage + 1; i < stages.size(); ++i) {
            if (line.contains(stages.at(i).first)) {
                stage = i;
                progress(stages.at(i).second);
                return;
            }
        }
        const QRegularExpressionMatch match = stagePercent.match(line);
        if (stage >= 0 && match.hasMatch()) {
            const double begin = stages.at(stage).second;
            const double end = stage + 1 < stages.size() ? stages.at(stage + 1).second : 1.0;
            progress(begin + (end - begin) * match.captured(1).toDouble() / 100);
        }
    };

    dzChildProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return false;
    }
    // Waiting for the end rather than for output notices the end at once; the lines that came
    // meanwhile are handled every 50 ms.
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(50);
        while (process.canReadLine())
            handle(process.readLine());
        if (stopSignal) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(-1);
            }
            return false;
        }
    }
    while (process.canReadLine())
        handle(process.readLine());
    const QByteArray rest = process.readAll();
    if (!rest.isEmpty())
        handle(rest);
    if (isCcx) {
        for (const QString &message : filter.finish())
            printLine(stderr, message);
        m_ccxErrors = filter.errorCount();
        m_firstError = filter.firstError();
    }
    m_crashed = process.exitStatus() == QProcess::CrashExit;
    m_exitStatus = process.exitCode();
    return true;
}

int dzRunDriver::run()
{
    const QFileInfo input(m_input);
    if (!input.isFile()) {
        printLine(stderr, QStringLiteral("dzsolver: %1: no such file").arg(m_input));
        return 2;
    }
    m_input = input.absoluteFilePath();
    m_folder = input.absolutePath();
    m_name = input.completeBaseName();
    const QString ccx = QStandardPaths::findExecutable(QStringLiteral("ccx"));
    if (ccx.isEmpty()) {
        printLine(stderr, QStringLiteral("dzsolver: ccx is not installed (Debian: calculix-ccx)"));
        return 2;
    }
    QTemporaryDir scratch(m_folder + QLatin1Char('/') + m_name + QStringLiteral(".scratch-XXXXXX"));
    if (!scratch.isValid())
        return fail(QStringLiteral("cannot make a scratch folder in %1: %2")
                            .arg(m_folder, scratch.errorString()));
    const QString here = scratch.path() + QLatin1Char('/');
    readDeck();
    const QString length = m_units.at(0);
    QString error;

    const QString geo = m_folder + QLatin1Char('/') + m_name + QStringLiteral(".geo");
    const bool meshed = QFileInfo::exists(geo);
    if (meshed) {
        const QString gmsh = QStandardPaths::findExecutable(QStringLiteral("gmsh"));
        if (gmsh.isEmpty())
            return fail(QStringLiteral("gmsh is not installed (Debian: gmsh)"));
        m_rangeLow = 0;
        m_rangeHigh = 30;
        progress(0);
        const QString exported = m_name + QStringLiteral(".gmsh.inp");
        // gmsh's threaded meshing of curves, faces and volumes gives another mesh on each run;
        // one thread each keeps a deck's mesh, and so its results, the same on every run.
        QStringList arguments = {QStringLiteral("-3"), QStringLiteral("-nt"),
                                 QString::number(m_threads)};
        for (const char *dimension : {"1D", "2D", "3D"})
            arguments << QStringLiteral("-setnumber")
                      << QStringLiteral("Mesh.MaxNumThreads") + QLatin1String(dimension)
                      << QStringLiteral("1");
        arguments << QStringLiteral("-format") << QStringLiteral("inp") << QStringLiteral("-o")
                  << exported << geo;
        if (!runProcess(gmsh, arguments, scratch.path(), false, &error))
            return stopSignal ? 128 + stopSignal : fail(error);
        if (m_crashed || m_exitStatus != 0 || !m_firstError.isEmpty()
            || !QFileInfo::exists(here + exported))
            return fail(QStringLiteral("gmsh could not mesh %1: %2")
                                .arg(geo,
                                     m_firstError.isEmpty()
                                             ? QStringLiteral("exit status %1").arg(m_exitStatus)
                                             : m_firstError));
        dzMeshConverter converter;
        if (!converter.convert(here + exported, here + m_name + QStringLiteral(".mesh.inp")))
            return fail(converter.errorText());
        QFile::remove(here + exported);
        const dzMeshConverter::Summary &mesh = converter.summary();
        printLine(stdout,
                  QStringLiteral("mesh: %1 nodes, %2 elements (%3)")
                          .arg(mesh.nodes)
                          .arg(mesh.elements)
                          .arg(mesh.elementType));
        if (mesh.elementType == QLatin1String("C3D4"))
            warnLinearTetrahedra();
        m_rangeLow = 32;
    }
    if (stopSignal)
        return 128 + stopSignal;
    if (!prepareDeck(scratch.path(), &error))
        return fail(error);

    m_rangeHigh = 95;
    progress(0);
    const QString stdbuf = QStandardPaths::findExecutable(QStringLiteral("stdbuf"));
    // ccx block-buffers its output into a pipe; stdbuf makes it come line by line.
    const bool started = stdbuf.isEmpty()
            ? runProcess(ccx, {QStringLiteral("-i"), m_name}, scratch.path(), true, &error)
            : runProcess(stdbuf, {QStringLiteral("-oL"), ccx, QStringLiteral("-i"), m_name},
                         scratch.path(), true, &error);
    if (!started)
        return stopSignal ? 128 + stopSignal : fail(error);
    const QString logName = m_name + QStringLiteral(".ccx.log");
    if (m_ccxErrors > 0)
        return fail(QStringLiteral("ccx reported %1 error(s), the first: %2 (see %3)")
                            .arg(m_ccxErrors)
                            .arg(m_firstError, logName));
    if (m_crashed || m_exitStatus != 0)
        return fail(QStringLiteral("ccx failed (%1) without an error message (see %2)")
                            .arg(m_crashed ? QStringLiteral("it crashed")
                                           : QStringLiteral("exit status %1").arg(m_exitStatus),
                                 logName));
    const QString frd = here + m_name + QStringLiteral(".frd");
    if (!QFileInfo::exists(frd))
        return fail(QStringLiteral("ccx wrote no results (%1.frd; see %2)").arg(m_name, logName));
    const dzFrdResult result = dzFrdResult::read(frd);
    if (!result.isValid())
        return fail(result.errorText().replace(here, QString()));

    // The model's size is the diagonal of its nodes' bounding box; a displacement beyond it is
    // a rigid body motion that the solver did not refuse.
    double low[3], high[3];
    std::fill(low, low + 3, std::numeric_limits<double>::max());
    std::fill(high, high + 3, std::numeric_limits<double>::lowest());
    for (int i = 0; i < result.nodeCount(); ++i) {
        const auto p = result.position(i);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    const double size = std::sqrt((high[0] - low[0]) * (high[0] - low[0])
                                  + (high[1] - low[1]) * (high[1] - low[1])
                                  + (high[2] - low[2]) * (high[2] - low[2]));
    if (!meshed) {
        int linear = 0;
        for (const dzFrdResult::Element &element : result.elements())
            linear += element.type == 3;
        printLine(stdout,
                  QStringLiteral("mesh: %1 nodes, %2 elements")
                          .arg(result.nodeCount())
                          .arg(result.elements().size()));
        if (linear > 0)
            warnLinearTetrahedra();
    }

    QStringList summary;
    const auto withUnit = [](const QString &value, const QString &unit) {
        return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
    };
    if (result.hasField(QStringLiteral("DISP"))) {
        const dzFrdResult::Field u = result.field(QStringLiteral("DISP"));
        int at = -1;
        double largest = -1;
        for (int i = 0; i < result.nodeCount(); ++i) {
            const double m = std::sqrt(u.value(i, 0) * u.value(i, 0) + u.value(i, 1) * u.value(i, 1)
                                       + u.value(i, 2) * u.value(i, 2));
            if (m > largest || std::isnan(m)) {
                largest = m;
                at = i;
            }
            if (std::isnan(m))
                break;
        }
        if (at >= 0 && (std::isnan(largest) || largest > size))
            return fail(QStringLiteral("the displacement %1 at %2 exceeds the model's size (%3): "
                                       "the part is not held against rigid body motion")
                                .arg(withUnit(number(largest), length), place(result, at),
                                     withUnit(number(size), length)));
        if (at >= 0)
            summary.append(QStringLiteral("max displacement %1 at %2")
                                   .arg(withUnit(number(largest), length), place(result, at)));
    }
    const QVector<double> mises = result.vonMises();
    if (!mises.isEmpty()) {
        const int at = int(std::max_element(mises.begin(), mises.end()) - mises.begin());
        summary.append(
                QStringLiteral("max von Mises stress %1 at %2")
                        .arg(withUnit(number(mises.at(at)), m_units.at(4)), place(result, at)));
    }
    if (result.hasField(QStringLiteral("NDTEMP"))) {
        const dzFrdResult::Field t = result.field(QStringLiteral("NDTEMP"));
        int low = 0, high = 0;
        for (int i = 1; i < result.nodeCount(); ++i) {
            if (t.value(i, 0) < t.value(low, 0))
                low = i;
            if (t.value(i, 0) > t.value(high, 0))
                high = i;
        }
        summary.append(QStringLiteral("temperature %1 at %2 to %3 at %4")
                               .arg(withUnit(number(t.value(low, 0)), m_units.at(6)),
                                    place(result, low),
                                    withUnit(number(t.value(high, 0)), m_units.at(6)),
                                    place(result, high)));
    }
    // ccx's RF and RFL of a node add the loads at the node itself to its reaction: a held face's
    // own share of gravity, or of a pressure, flux or film next to it, goes into the support
    // unseen. The reaction is the total less the loads at the set's nodes where the deck's loads
    // can be placed at nodes; otherwise the totals are what ccx calls them, external forces and
    // heat sources.
    const auto totals = readTotals(here + m_name + QStringLiteral(".dat"));
    dzNodalLoads loads;
    if (!totals.isEmpty()) {
        QHash<int, double> temperatures;
        if (result.hasField(QStringLiteral("NDTEMP"))) {
            const dzFrdResult::Field t = result.field(QStringLiteral("NDTEMP"));
            for (int i = 0; i < result.nodeCount(); ++i)
                temperatures.insert(result.nodeId(i), t.value(i, 0));
        }
        loads.read(here + m_name + QStringLiteral(".inp"), temperatures);
    }
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const QString &what = it.value().what;
        const bool force = what == QLatin1String("force");
        const bool heat = what == QLatin1String("heat generation");
        QVector<double> values = it.value().values;
        QString label = what;
        if (force) {
            const std::optional<std::array<double, 3>> atNodes = loads.force(it.key());
            label = atNodes && values.size() == 3 ? QStringLiteral("reaction")
                                                  : QStringLiteral("external force");
            for (int c = 0; atNodes && c < values.size() && c < 3; ++c)
                values[c] -= (*atNodes)[c];
        } else if (heat) {
            const std::optional<double> atNodes = loads.heat(it.key());
            label = atNodes && values.size() == 1 ? QStringLiteral("reaction heat flow")
                                                  : QStringLiteral("external heat flow");
            if (atNodes && values.size() == 1)
                values[0] -= *atNodes;
        }
        // A component that is round-off of the solve against the largest (ccx's threads add up
        // in another order on each run) is shown as the zero it is.
        double largest = 0;
        for (double value : values)
            largest = std::max(largest, std::abs(value));
        QStringList shown;
        for (double value : values)
            shown.append(number(std::abs(value) <= 1e-9 * largest ? 0.0 : value));
        summary.append(QStringLiteral("%1 on %2 %3")
                               .arg(label, it.key(),
                                    withUnit(shown.size() > 1 ? QLatin1Char('(')
                                                             + shown.join(QStringLiteral(", "))
                                                             + QLatin1Char(')')
                                                              : shown.join(QString()),
                                             force          ? m_units.at(3)
                                                     : heat ? m_units.at(5)
                                                            : QString())));
    }

    if (stopSignal)
        return 128 + stopSignal;
    // Only now do the results replace those of an earlier run.
    QStringList kept = {QStringLiteral(".frd"), QStringLiteral(".dat"), QStringLiteral(".sta"),
                        QStringLiteral(".cvg")};
    if (meshed)
        kept.append(QStringLiteral(".mesh.inp"));
    for (const QString &suffix : kept) {
        const QString from = here + m_name + suffix;
        const QString to = m_folder + QLatin1Char('/') + m_name + suffix;
        if (QFileInfo::exists(from)
            && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData())
                    != 0)
            return fail(QStringLiteral("cannot move %1 into place: %2")
                                .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
    }
    dzStaReader sta;
    if (sta.read(m_folder + QLatin1Char('/') + m_name + QStringLiteral(".sta"))
        && sta.increments() > 0)
        printLine(stdout,
                  QStringLiteral("increments: %1 in %2 step(s), %3 cutback(s)")
                          .arg(sta.increments())
                          .arg(sta.steps())
                          .arg(sta.cutbacks()));
    m_rangeLow = 0;
    m_rangeHigh = 100;
    progress(1);
    printLine(stdout, QStringLiteral("summary: %1").arg(summary.join(QStringLiteral("; "))));
    return 0;
}
