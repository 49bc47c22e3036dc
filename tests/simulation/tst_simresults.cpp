// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The run and result classes of dzSimulation on real files: gmsh's exports converted for ccx,
// ccx's .frd read back (whole, truncated, drawn as outer faces), its output filtered and its
// .sta read, and a deck's loads at the nodes.

#include "dzSimulationFixture.h"

#include <dzCcxLogFilter.h>
#include <dzFrdResult.h>
#include <dzMeshConverter.h>
#include <dzNodalLoads.h>
#include <dzStaReader.h>

#include <cmath>
#include <random>

using namespace dzSimulationTest;

// Solves small bodies of known size with ccx, some of them meshed by gmsh, and checks what the
// reading classes make of the files. The set-up slot runs first and leaves its decks, meshes and
// results in one shared folder, and the bytes of one result in memory; the tests of results and of
// surfaces read those. Tests that spoil a result write it under another name, so the good files
// stay whole for the tests after them. The refusals, the log, the .sta and the nodal loads need
// only the texts in their own rows.
class tst_SimResults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs a slot once for each row that the slot of the same name ending in _data adds,
    // and does not run the _data slots as tests. A renamed test must take its _data slot along, or
    // its QFETCH finds no columns.
    void outerFaces_data();
    void outerFaces();
    void truncated_data();
    void truncated();
    void truncatedAnywhere();
    void mangled_data();
    void mangled();
    void damaged_data();
    void damaged();
    void converterRefuses_data();
    void converterRefuses();
    void surfaces();
    void logFilter_data();
    void logFilter();
    void sta_data();
    void sta();
    void nodalLoads_data();
    void nodalLoads();

private:
    // A box 4 x 2 x 1 mm meshed by gmsh (elements of the given order) and solved by ccx alone.
    QString boxResult(int order);

    // One folder for the whole run: boxResult and initTestCase fill it and later slots open its
    // files by name, so a new test must not write to a name such as box1.frd or cube.frd.
    Job m_job;
    QByteArray m_frd; // the first order box's result file
};

namespace {

// Runs ccx by itself in the folder on NAME.inp.
bool runCcx(const QString &folder, const QString &name)
{
    QProcess ccx;
    ccx.setWorkingDirectory(folder);
    // ccx's two output channels become one that nobody reads here; only the exit code and the
    // files it writes count.
    ccx.setProcessChannelMode(QProcess::MergedChannels);
    // As dzsolver runs it: ccx's threaded factorization is not to be trusted on a busy machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set on a copy of the system's environment, so that PATH and the rest still reach ccx and
    // this process keeps its own settings.
    environment.insert(QStringLiteral("CCX_NPROC_EQUATION_SOLVER"), QStringLiteral("1"));
    ccx.setProcessEnvironment(environment);
    ccx.start(QStringLiteral("ccx"), {QStringLiteral("-i"), name});
    // False when ccx cannot be started, is still running after 60 seconds or ends with a code
    // other than 0. The exit code is asked only once the process has finished.
    return ccx.waitForFinished(60000) && ccx.exitCode() == 0;
}

// Meshes the script's volume (-3) and writes it in the inp format that dzMeshConverter reads. Both
// names are relative to the folder, which is the working directory; false on a failed start, a
// timeout after 60 seconds or a non-zero exit code.
bool runGmsh(const QString &folder, const QString &geo, const QString &out)
{
    QProcess gmsh;
    gmsh.setWorkingDirectory(folder);
    gmsh.setProcessChannelMode(QProcess::MergedChannels);
    gmsh.start(QStringLiteral("gmsh"),
               {QStringLiteral("-3"), QStringLiteral("-format"), QStringLiteral("inp"),
                QStringLiteral("-o"), out, geo});
    return gmsh.waitForFinished(60000) && gmsh.exitCode() == 0;
}

} // namespace

// Returns the path of the .frd, or an empty string as soon as one stage fails. Each stage reads
// what the one before it wrote: deck and script, gmsh's export, converted mesh, ccx's result. The
// order is part of every name (box1, box2), so the two runs keep their files apart, and later
// tests open them by these names.
QString tst_SimResults::boxResult(int order)
{
    // Held at x = 0, pulled by 21 MPa on its end x = 4: the written deck and script, meshed by
    // gmsh, converted and solved by ccx here rather than by dzsolver.
    const QString name = QStringLiteral("box%1").arg(order);
    // The solid, the material and the two node sets serve both orders: the first call makes them
    // and the second finds box.step and goes on.
    if (!QFile::exists(m_job.path(QStringLiteral("box.step")))) {
        m_job.makeStep(QStringLiteral("box"), "Box(1) = {0,0,0, 4,2,1};\n");
        m_job.write(QStringLiteral("steel.mat"), Job::steelFile());
        m_job.write(QStringLiteral("fix.nset"), "box = 0 0 0 0 2 1 mm\nfixed = yes\n");
        // The selecting box is flat, x from 4 to 4, so it takes just the end face. The pressure is
        // negative because a positive one would push on the face.
        m_job.write(QStringLiteral("end.nset"), "box = 4 0 0 4 2 1 mm\npressure = -21 MPa\n");
    }
    m_job.write(name + QStringLiteral(".project"),
                "analysis = static\nmesh size = 1 mm\nelement order = " + QByteArray::number(order)
                        + "\ngeometry = box.step (3,2)\nmaterial = steel.mat\n"
                          "nodeset = fix.nset\nnodeset = end.nset\n");
    m_job.writeDeck(name, name + QStringLiteral(".project"));
    // A check that fails inside a helper returns only from that helper, so the test's state has to
    // be asked here before gmsh is run on files that may not be there.
    if (QTest::currentTestFailed()
        || !runGmsh(m_job.path(), name + QStringLiteral(".geo"),
                    name + QStringLiteral(".gmsh.inp")))
        return QString();
    // The conversion has to come between gmsh and ccx: the deck that ccx is given takes its mesh
    // from a file of its own, which is written here.
    dzMeshConverter converter;
    if (!converter.convert(m_job.path(name + QStringLiteral(".gmsh.inp")),
                           m_job.path(name + QStringLiteral(".mesh.inp"))))
        return QString();
    if (!runCcx(m_job.path(), name))
        return QString();
    return m_job.path(name + QStringLiteral(".frd"));
}

// Qt Test calls this once before the other slots and skips them if a check in it fails, so they
// may rely on five results in the folder: cube, wedge, wedge2, box1 and box2.
void tst_SimResults::initTestCase()
{
    // One C3D8 cube as well, for the hexahedra's faces.
    m_job.write(QStringLiteral("cube.inp"),
                "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n"
                "8,0,1,1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8\n"
                "*NSET, NSET=X0\n1,4,5,8\n*NSET, NSET=X1\n2,3,6,7\n"
                        + steel()
                        + "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n"
                          "*BOUNDARY\nX0, 1, 1\n1, 2, 3\n4, 3, 3\n5, 2, 2\n*CLOAD\nX1, 1, 52.5\n"
                          "*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n");
    // The supports stop every rigid motion without hindering the sideways contraction: X0 holds x,
    // node 1 holds y and z at the origin, and nodes 4 and 5 stop the turn about x. The four nodes
    // of X1 pull with 52.5 each, 210 in all on an area of 1.
    QVERIFY(runCcx(m_job.path(), QStringLiteral("cube")));
    // And a wedge of each order, half the cube cut along its diagonal x + y = 1, held at x = 0
    // and pulled at x = 1.
    const QByteArray wedgeLoads = "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n"
                                  "*BOUNDARY\nX0, 1, 1\n1, 2, 3\n4, 2, 2\n*CLOAD\nX1, 1, 10.\n"
                                  "*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n";
    // Nodes 1 to 3 are the triangle at z = 0 and 4 to 6 the same triangle at z = 1. Node 4 is held
    // in y so that the wedge cannot turn about the x axis.
    m_job.write(QStringLiteral("wedge.inp"),
                "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n5,1,0,1\n6,0,1,1\n"
                "*ELEMENT, TYPE=C3D6, ELSET=EALL\n1,1,2,3,4,5,6\n"
                "*NSET, NSET=X0\n1,3,4,6\n*NSET, NSET=X1\n2,5\n"
                        + steel() + wedgeLoads);
    QVERIFY(runCcx(m_job.path(), QStringLiteral("wedge")));
    // The same six corners, then the middles of the edges in the order C3D15 asks for: 7 to 9
    // around the lower triangle, 10 to 12 around the upper one, 13 to 15 on the upright edges.
    // Node 8, for example, lies between corners 2 and 3 at (0.5, 0.5, 0). The sets X0 and X1 must
    // name the midside nodes on their faces too.
    m_job.write(QStringLiteral("wedge2.inp"),
                "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n5,1,0,1\n6,0,1,1\n"
                "7,.5,0,0\n8,.5,.5,0\n9,0,.5,0\n10,.5,0,1\n11,.5,.5,1\n12,0,.5,1\n"
                "13,0,0,.5\n14,1,0,.5\n15,0,1,.5\n"
                "*ELEMENT, TYPE=C3D15, ELSET=EALL\n1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n"
                "*NSET, NSET=X0\n1,3,4,6,9,12,13,15\n*NSET, NSET=X1\n2,5,14\n"
                        + steel() + wedgeLoads);
    QVERIFY(runCcx(m_job.path(), QStringLiteral("wedge2")));
    const QString box = boxResult(1);
    QVERIFY(!box.isEmpty());
    // Only the files of this run are wanted: outerFaces, mangled and surfaces open them by name.
    QVERIFY(!boxResult(2).isEmpty());
    QFile file(box);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Kept as bytes so that truncated and damaged can cut it at places they search for.
    m_frd = file.readAll();
}

void tst_SimResults::outerFaces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("volume");
    QTest::addColumn<int>("type");
    // A box 4 x 2 x 1 has the surface 2 * (8 + 4 + 2) = 28 and the volume 8, whatever the mesh
    // inside it. The last column is the element type's number as the .frd gives it.
    QTest::newRow("linear tetrahedra (C3D4)") << QStringLiteral("box1.frd") << 28.0 << 8.0 << 3;
    QTest::newRow("quadratic tetrahedra (C3D10)") << QStringLiteral("box2.frd") << 28.0 << 8.0 << 6;
    QTest::newRow("a hexahedron (C3D8)") << QStringLiteral("cube.frd") << 6.0 << 1.0 << 1;
    // Two triangles of 1/2, two unit squares and the slanted face of √2 x 1 make 3 + √2, about
    // 4.414; the volume is half the cube's.
    QTest::newRow("a wedge (C3D6)")
            << QStringLiteral("wedge.frd") << 3 + std::sqrt(2.0) << 0.5 << 2;
    QTest::newRow("a quadratic wedge (C3D15)")
            << QStringLiteral("wedge2.frd") << 3 + std::sqrt(2.0) << 0.5 << 5;
}

void tst_SimResults::outerFaces()
{
    QFETCH(QString, file);
    QFETCH(double, area);
    QFETCH(double, volume);
    QFETCH(int, type);
    const dzFrdResult result = dzFrdResult::read(m_job.path(file));
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));
    QCOMPARE(result.elements().first().type, type);
    // The outer faces close the solid: their areas add up to its surface and, facing outwards,
    // enclose its volume (divergence theorem: the sum of p0 · (p1 × p2) / 6).
    double sumArea = 0, sumVolume = 0;
    // Each triangle holds three indices into the result's nodes, not ccx's node numbers, so they
    // go straight to position().
    for (const auto &triangle : result.outerFaces()) {
        const auto a = result.position(triangle[0]), b = result.position(triangle[1]),
                   c = result.position(triangle[2]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        // The cross product of two sides is as long as the parallelogram they span, hence the
        // half.
        sumArea += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
        // Each term is the signed volume of the tetrahedron from the origin to the triangle. For
        // the unit cube the three faces through the origin give 0 and the other three 1/3 each, 1
        // in all. A triangle turned inwards counts with the wrong sign, which the area alone would
        // not show.
        sumVolume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2])
                      + a[2] * (b[0] * c[1] - b[1] * c[0]))
                / 6;
    }
    // The tolerance is relative: half a face missing from the cube would take 0.5 off 6, far
    // beyond the 0.006 allowed. An inner face drawn by mistake would add to the area in the same
    // way.
    QVERIFY2(std::abs(sumArea - area) < 1e-3 * area, qPrintable(QString::number(sumArea)));
    QVERIFY2(std::abs(sumVolume - volume) < 1e-3 * volume, qPrintable(QString::number(sumVolume)));
    // Every node has its displacement and stress.
    QCOMPARE(result.field(QStringLiteral("DISP")).components(), 3);
    // Stress is a symmetric tensor, so six numbers per node describe it; vonMises makes one number
    // per node of them.
    QCOMPARE(result.field(QStringLiteral("STRESS")).components(), 6);
    QCOMPARE(result.vonMises().size(), result.nodeCount());
    for (double value : result.field(QStringLiteral("DISP")).values)
        QVERIFY(!std::isnan(value));
}

void tst_SimResults::truncated_data()
{
    QTest::addColumn<QByteArray>("cutBefore"); // the file ends just before this text
    QTest::addColumn<int>("extra"); // ... and so many characters after it
    // Five characters from the match are the newline and " -1 ", so the file ends inside a node's
    // line, before its number.
    QTest::newRow("in the nodes") << QByteArray("\n -1        10") << 5;
    // Just the newline is kept: all the nodes are there, but not the mark that closes their block.
    QTest::newRow("after the nodes' last line") << QByteArray("\n -3\n    3C") << 1;
    // Twelve characters are the newline, the key and eight of the ten columns of the first node
    // number, so the cut falls within a number.
    QTest::newRow("in the elements") << QByteArray("\n -2 ") << 12;
    QTest::newRow("in the displacements") << QByteArray("\n -4  DISP") << 400;
    QTest::newRow("in the stresses") << QByteArray("\n -4  STRESS") << 400;
    // Nothing but the end mark is lost. The data is complete, yet the reader must still call the
    // file cut short.
    QTest::newRow("without the end mark") << QByteArray("\n 9999") << 0;
}

void tst_SimResults::truncated()
{
    QFETCH(QByteArray, cutBefore);
    QFETCH(int, extra);
    const int at = m_frd.indexOf(cutBefore);
    // indexOf gives -1 for a text that is not there. The cut would then fall near the start of the
    // file and still be refused, and the row would pass without testing its own place.
    QVERIFY(at > 0);
    // The uncut file is read first, which shows that the refusal below comes from the cut.
    QVERIFY(dzFrdResult::read(m_job.path(QStringLiteral("box1.frd"))).isValid());
    const QString cut = m_job.path(QStringLiteral("cut.frd"));
    m_job.write(QStringLiteral("cut.frd"), m_frd.left(at + extra));
    const dzFrdResult result = dzFrdResult::read(cut);
    QVERIFY(!result.isValid());
    QVERIFY2(result.errorText().contains(QLatin1String("ends early")),
             qPrintable(result.errorText()));
}

void tst_SimResults::truncatedAnywhere()
{
    // Cut at each line's start and at points inside it (its number columns), a result is never
    // read as whole, and never crashes.
    QFile file(m_job.path(QStringLiteral("cube.frd")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // Searched from the end, because the mark that counts is the last one and the same characters
    // could stand earlier in a number.
    const int end = whole.lastIndexOf(" 9999");
    QVERIFY(end > 0);
    QList<int> cuts;
    for (int start = 0; start <= end;) {
        // Offsets past the end of a short line fall into the lines after it, which does no harm.
        // The cap at end + 4 keeps " 999" at most, one character short of the end mark; one more
        // and the file would be whole. The first cut is 0 bytes, so an empty file must be refused
        // as well.
        for (int inside : {0, 1, 3, 8, 13, 20, 30, 50})
            cuts.append(std::min(start + inside, end + 4));
        const int newline = whole.indexOf('\n', start);
        if (newline < 0)
            break;
        start = newline + 1;
    }
    for (int size : cuts) {
        m_job.write(QStringLiteral("cut.frd"), whole.left(size));
        const dzFrdResult result = dzFrdResult::read(m_job.path(QStringLiteral("cut.frd")));
        QVERIFY2(!result.isValid() && result.errorText().contains(QLatin1String("ends early")),
                 qPrintable(QStringLiteral("%1 bytes: %2").arg(size).arg(result.errorText())));
    }
}

void tst_SimResults::mangled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rounds");
    // Each round writes and reads the whole file again, so the time goes with the rounds times the
    // file's size; the meshed box gets fewer rounds than the single cube.
    QTest::newRow("a hexahedron") << QStringLiteral("cube.frd") << 3000;
    QTest::newRow("quadratic tetrahedra") << QStringLiteral("box2.frd") << 150;
}

void tst_SimResults::mangled()
{
    // Lines lost, doubled or swapped and characters changed, as a damaged file has them: the
    // reader says what is wrong or reads a result that is whole, every index in range (the
    // sanitizer build checks each access) and every value a number.
    QFETCH(QString, file);
    QFETCH(int, rounds);
    QFile in(m_job.path(file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = in.readAll().split('\n');
    // A fixed seed: the standard lays down the numbers mt19937 yields, so on the same input a
    // failing round fails again. The remainders below are used in place of the standard
    // distributions, whose results may differ between libraries.
    std::mt19937 random(20261226);
    // The characters are those of numbers and record keys, so that many changes stay plausible to
    // the reader. The newline among them can split a line in two.
    const QByteArray alphabet = " -0123456789.E+CP\n";
    int valid = 0;
    for (int round = 0; round < rounds; ++round) {
        QList<QByteArray> mangled = lines;
        // The limit is drawn anew before every pass. The first pass always runs, the second in two
        // cases of three and a third in one of three after that, so a round makes one to three
        // changes. Drawing it once ahead of the loop would alter every later change for this seed.
        for (int change = 0; change < 1 + int(random() % 3); ++change) {
            const int at = int(random() % mangled.size());
            switch (random() % 4) {
            case 0:
                mangled.removeAt(at);
                break;
            case 1:
                mangled.insert(at, mangled.at(int(random() % mangled.size())));
                break;
            case 2:
                mangled.swapItemsAt(at, int(random() % mangled.size()));
                break;
            default:
                // An empty line has no character to change, and the remainder by its size would
                // divide by zero. Such a line is there whenever the file ends with a newline,
                // since split gives an empty last entry.
                if (!mangled[at].isEmpty())
                    mangled[at][int(random() % mangled[at].size())] =
                            alphabet.at(int(random() % alphabet.size()));
            }
        }
        m_job.write(QStringLiteral("mangled.frd"), mangled.join('\n'));
        const dzFrdResult result = dzFrdResult::read(m_job.path(QStringLiteral("mangled.frd")));
        // A refusal is a good outcome here as long as it says why; the round ends there, because
        // only a valid result has contents to check.
        if (!result.isValid()) {
            QVERIFY(!result.errorText().isEmpty());
            continue;
        }
        ++valid;
        for (const auto &triangle : result.outerFaces()) {
            // Callers use these numbers as indices without a further look, so a changed node
            // number must be caught by the reader and not come out here.
            for (int node : triangle)
                QVERIFY(node >= 0 && node < result.nodeCount());
        }
        for (double value : result.coordinates())
            QVERIFY(!std::isnan(value));
        for (const QString &name : result.fieldNames()) {
            const dzFrdResult::Field field = result.field(name);
            // The values lie in one flat list, all components of a node after one another, so its
            // length must be the product: a block that lost a line may not leave the list short.
            QCOMPARE(field.values.size(), field.components() * result.nodeCount());
            for (double value : field.values)
                QVERIFY(!std::isnan(value));
        }
        // A change can take away the stress block or its name and still leave a valid file, so the
        // field is asked for first. When it is there it must have all six components, which
        // vonMises works from.
        if (result.hasField(QStringLiteral("STRESS"))) {
            QCOMPARE(result.field(QStringLiteral("STRESS")).components(), 6);
            QCOMPARE(result.vonMises().size(), result.nodeCount());
        }
    }
    // Changes inside a number leave a readable file: the loop saw both kinds.
    QVERIFY(valid > 0 && valid < rounds);
}

void tst_SimResults::damaged_data()
{
    QTest::addColumn<int>("kept"); // of the characters of the first element's line of nodes
    QTest::newRow("an element's line of nodes missing") << 0;
    // The key takes 3 characters and each node number 10, so 23 characters keep two of the four
    // nodes.
    QTest::newRow("an element's line of nodes cut short") << 3 + 2 * 10;
}

void tst_SimResults::damaged()
{
    // Whole to its end mark, but an element lacks nodes: refused, naming the element and the
    // line after it, rather than drawn from nodes it does not have.
    QFETCH(int, kept);
    // The header of the element block. The search for a line of nodes starts from here, and the +
    // 1 below steps over the newline, so that nodes and next are both the first character of a
    // line.
    const int elements = m_frd.indexOf("\n    3C");
    const int nodes = m_frd.indexOf("\n -2", elements) + 1;
    const int next = m_frd.indexOf('\n', nodes) + 1;
    // A failed search gives -1, or 0 after the + 1, and either breaks this order, so nothing is
    // cut at a wrong place.
    QVERIFY(elements > 0 && nodes > elements && next > nodes);
    // The file is put together from what comes before the line, the kept part of it with its own
    // newline, and everything from the next line on. With nothing kept the line goes altogether,
    // and the next element's line follows directly.
    QByteArray damaged = m_frd.left(nodes);
    if (kept > 0)
        damaged += m_frd.mid(nodes, kept) + '\n';
    damaged += m_frd.mid(next);
    m_job.write(QStringLiteral("damaged.frd"), damaged);
    const dzFrdResult result = dzFrdResult::read(m_job.path(QStringLiteral("damaged.frd")));
    QVERIFY(!result.isValid());
    // The first order box is of four-node tetrahedra; the error is on the next element's line.
    const int first =
            dzFrdResult::read(m_job.path(QStringLiteral("box1.frd"))).elements().value(0).id;
    const int line = m_frd.left(nodes).count('\n') + 1 + (kept > 0 ? 1 : 0);
    // The text is compared whole, with path, line, element and count, because it is what the user
    // has to find the damage by.
    QCOMPARE(result.errorText(),
             QStringLiteral("%1:%2: element %3 has %4 nodes, not 4")
                     .arg(m_job.path(QStringLiteral("damaged.frd")))
                     .arg(line)
                     .arg(first)
                     .arg(kept > 0 ? 2 : 0));
}

void tst_SimResults::converterRefuses_data()
{
    QTest::addColumn<QByteArray>("exported");
    QTest::addColumn<QString>("message");
    const QByteArray nodes = "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 1, 1, 1\n"
                             "6, 1, 1, 0\n7, 1, 0, 1\n8, 0, 1, 1\n";
    // Only plane triangles and no volume element, as when just the surfaces were meshed.
    QTest::newRow("surfaces only") << nodes + "*ELEMENT, type=CPS3, ELSET=Surface1\n1, 1, 2, 3\n"
                                   << QStringLiteral("no tetrahedra");
    QTest::newRow("hexahedra") << nodes
                    + "*ELEMENT, type=C3D8, ELSET=Volume1\n1, 1, 2, 6, 3, 4, 7, 5, 8\n"
                               << QStringLiteral("C3D8 elements; only tetrahedra");
    // The triangle 2, 3, 5 has node 5, which the tetrahedron 1, 2, 3, 4 lacks, so it cannot be one
    // of its faces. The set LOAD names the triangle by its element number 1, and the message must
    // give the set's name.
    QTest::newRow("a surface triangle that is no tetrahedron's face")
            << nodes
                    + "*ELEMENT, type=CPS3, ELSET=Surface1\n1, 2, 3, 5\n"
                      "*ELEMENT, type=C3D4, ELSET=Volume1\n2, 1, 2, 3, 4\n*ELSET,ELSET=LOAD\n1,\n"
            << QStringLiteral("surface LOAD: 1 of its 1 triangles are no face");
    // The second element repeats nodes 1 and 2 because only eight are defined. Its shape does not
    // matter: the mixture of C3D4 and C3D10 is what has to be refused.
    QTest::newRow("two element orders") << nodes
                    + "*ELEMENT, type=C3D4, ELSET=Volume1\n1, 1, 2, 3, 4\n"
                      "*ELEMENT, type=C3D10, ELSET=Volume2\n2, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2\n"
                                        << QStringLiteral("C3D10 elements beside C3D4");
}

void tst_SimResults::converterRefuses()
{
    QFETCH(QByteArray, exported);
    QFETCH(QString, message);
    m_job.write(QStringLiteral("bad.gmsh.inp"), exported);
    dzMeshConverter converter;
    QVERIFY(!converter.convert(m_job.path(QStringLiteral("bad.gmsh.inp")),
                               m_job.path(QStringLiteral("bad.mesh.inp"))));
    QVERIFY2(converter.errorText().contains(message), qPrintable(converter.errorText()));
    // A refusal must leave no mesh behind that ccx could be run on. The rows share the folder, so
    // a file left by one row would make the rows after it fail here too.
    QVERIFY(!QFile::exists(m_job.path(QStringLiteral("bad.mesh.inp"))));
}

void tst_SimResults::surfaces()
{
    // The end x = 4 of the second order box: its node set lies in the plane and its element faces
    // are the faces of those tetrahedra that lie in it, as many as gmsh's triangles there.
    dzMeshConverter converter;
    // Converts the export that initTestCase left once more, under a new name, so that the mesh
    // belonging to box2's result is not written over.
    QVERIFY(converter.convert(m_job.path(QStringLiteral("box2.gmsh.inp")),
                              m_job.path(QStringLiteral("check.mesh.inp"))));
    const dzFrdResult result = dzFrdResult::read(m_job.path(QStringLiteral("box2.frd")));
    QVERIFY(result.isValid());
    // ccx's result must have as many nodes as the converter counted in the mesh.
    QCOMPARE(converter.summary().nodes, result.nodeCount());
    QCOMPARE(converter.summary().elementType, QStringLiteral("C3D10"));
    QFile mesh(m_job.path(QStringLiteral("check.mesh.inp")));
    QVERIFY(mesh.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = mesh.readAll().split('\n');
    // indexOf compares whole lines, so the cards must stand exactly like this. The set must come
    // before the surface, because every line between the two is read as node numbers.
    const int nset = lines.indexOf("*NSET, NSET=END");
    const int surface = lines.indexOf("*SURFACE, NAME=END_F, TYPE=ELEMENT");
    QVERIFY(nset > 0 && surface > nset);
    int nodes = 0;
    for (int i = nset + 1; i < surface; ++i) {
        for (const QByteArray &id : lines.at(i).split(',')) {
            // The mesh file holds ccx's node numbers and position() wants an index, hence the
            // translation. A field that is no number reads as 0, which is not a node number of the
            // mesh.
            const int index = result.nodeIndex(id.trimmed().toInt());
            QVERIFY(index >= 0);
            QCOMPARE(result.position(index)[0], 4.0);
            ++nodes;
        }
    }
    // The corners of the faces S1 to S4 of a tetrahedron in ccx's numbering, counted from 0: S2 is
    // 1, 4, 2 and stands here as 0, 3, 1. A C3D10 lists its four corners first, so the table
    // serves it as well.
    static const int corners[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    int faces = 0;
    for (int i = surface + 1;
         i < lines.size() && !lines.at(i).startsWith('*') && !lines.at(i).isEmpty(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(',');
        const int id = fields.at(0).toInt();
        // The field reads like S3; without its letter it is 3, and the table's row is one less.
        const int face = fields.at(1).trimmed().mid(1).toInt();
        const auto element =
                std::find_if(result.elements().begin(), result.elements().end(),
                             [id](const dzFrdResult::Element &e) { return e.id == id; });
        QVERIFY(element != result.elements().end());
        // With straight edges three corners in the plane x = 4 put the whole face there, so the
        // midside nodes need no check of their own.
        for (int c : corners[face - 1])
            QCOMPARE(result.position(element->nodes.at(c))[0], 4.0);
        ++faces;
    }
    QCOMPARE(faces, converter.summary().surfaceFaces.value(QStringLiteral("END")));
    // In a second order mesh the plane has more nodes than faces, since each edge brings one too:
    // a rectangle of two triangles has 4 corners and 5 edges, 9 nodes for 2 faces. Fewer would
    // mean that the midside nodes are missing from the set.
    QVERIFY(faces > 0 && nodes > faces);
}

void tst_SimResults::logFilter_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("firstError");

    // Lines that go on with a message are trimmed and joined to it by one blank, and the next
    // *ERROR starts a new one. Both count as errors, but the first is the one reported.
    QTest::newRow("the card image belongs to its error")
            << QStringList {QStringLiteral(" *ERROR reading *BOUNDARY: node set NOSUCH"),
                            QStringLiteral("        has not yet been defined. "),
                            QStringLiteral(" *ERROR reading *BOUNDARY. Card image:"),
                            QStringLiteral("        NOSUCH,1,3"), QString()}
            << QStringList {QStringLiteral("*ERROR reading *BOUNDARY: node set NOSUCH has not yet "
                                           "been defined."),
                            QStringLiteral("*ERROR reading *BOUNDARY. Card image: NOSUCH,1,3")}
            << 2
            << QStringLiteral(
                       "*ERROR reading *BOUNDARY: node set NOSUCH has not yet been defined.");
    // The first copy stands as it is and one more line gives the total, 3, which includes the one
    // already shown. Warnings leave the error count at 0 and the first error empty.
    QTest::newRow("a message repeated for every element is shown once, with its count")
            << QStringList {QStringLiteral(" *WARNING in e_c3d: no material"),
                            QStringLiteral("  for element 1"),
                            QString(),
                            QStringLiteral(" *WARNING in e_c3d: no material"),
                            QStringLiteral("  for element 1"),
                            QString(),
                            QStringLiteral(" *WARNING in e_c3d: no material"),
                            QStringLiteral("  for element 1")}
            << QStringList {QStringLiteral("*WARNING in e_c3d: no material for element 1"),
                            QStringLiteral("*WARNING in e_c3d: no material for element 1 (3 times "
                                           "in all)")}
            << 0 << QString();
    // The messages differ only in their numbers, 2, 3 and 17, and are taken as one kind, shown
    // with the first one's number. All three still count as errors although just two lines come
    // out. The blanks inside a line are kept.
    QTest::newRow("one message per element is shown once, with its count")
            << QStringList {QStringLiteral(" *ERROR in calinput: no material was assigned to "
                                           "element         2"),
                            QStringLiteral(" *ERROR in calinput: no material was assigned to "
                                           "element         3"),
                            QStringLiteral(" *ERROR in calinput: no material was assigned to "
                                           "element        17")}
            << QStringList {QStringLiteral("*ERROR in calinput: no material was assigned to "
                                           "element         2"),
                            QStringLiteral("*ERROR in calinput: no material was assigned to "
                                           "element         2 "
                                           "(3 times in all, with other numbers)")}
            << 3
            << QStringLiteral("*ERROR in calinput: no material was assigned to element         2");
    QTest::newRow("progress lines are no part of a message")
            << QStringList {QStringLiteral(" *ERROR in readinput: cannot open file x.inp"),
                            QStringLiteral(" Job finished")}
            << QStringList {QStringLiteral("*ERROR in readinput: cannot open file x.inp")} << 1
            << QStringLiteral("*ERROR in readinput: cannot open file x.inp");
    // The stress line comes both before and after the factoring. The test wants each phase later
    // than the one before, so the second one may not report the phase of the first again.
    QTest::newRow("a clean linear solve")
            << QStringList {QStringLiteral(" Determining the structure of the matrix:"),
                            QStringLiteral(" Using up to 2 cpu(s) for the stress calculation."),
                            QStringLiteral(" Factoring the system of equations using the symmetric "
                                           "spooles solver"),
                            QStringLiteral(" Using up to 2 cpu(s) for the stress calculation."),
                            QStringLiteral(" Job finished")}
            << QStringList() << 0 << QString();
}

void tst_SimResults::logFilter()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QFETCH(int, errors);
    QFETCH(QString, firstError);
    dzCcxLogFilter filter;
    QStringList out;
    QList<int> phases;
    for (const QString &line : lines) {
        // The filter gets one line at a time, as from a running solver, and may hold a message
        // back, since the next line can belong to it. What it gives at each call is gathered in
        // order.
        const dzCcxLogFilter::Output o = filter.addLine(line);
        out += o.messages;
        if (o.phase != dzCcxLogFilter::Phase::None)
            phases.append(int(o.phase));
    }
    // Without this call a message that no later line has closed would be lost, as in the rows that
    // end without an empty line.
    out += filter.finish();
    QCOMPARE(out, shown);
    QCOMPARE(filter.errorCount(), errors);
    QCOMPARE(filter.firstError(), firstError);
    // Phases only ever go forwards.
    for (int i = 1; i < phases.size(); ++i)
        QVERIFY(phases.at(i) > phases.at(i - 1));
}

void tst_SimResults::sta_data()
{
    QTest::addColumn<QByteArray>("text");
    // Three counts in one list: the steps, the increments of all steps together, and the cutbacks.
    QTest::addColumn<QList<int>>("stepsIncrementsCutbacks");
    QTest::addColumn<double>("totalTime");
    const QByteArray header =
            "SUMMARY OF JOB INFORMATION\n"
            "  STEP      INC     ATT  ITRS     TOT TIME     STEP TIME      INC TIME\n";
    QTest::newRow("a linear solve")
            << header + "     1          1     1     1  0.100000E+01  0.100000E+01  0.100000E+01\n"
            << QList<int> {1, 1, 0} << 1.0;
    // The attempts column reads 3U for the second increment: two attempts failed before the third,
    // so it adds 2 cutbacks, and the letter must not spoil the number. The increments add up over
    // the steps, 3 + 1 = 4. The time is the last total, 2.0, and not the time within the step,
    // 1.0.
    QTest::newRow("two steps, one increment cut back twice") << header
                    + "     1          1     1     3  0.250000E+00  0.250000E+00  0.250000E+00\n"
                      "     1          2     3U    9  0.312500E+00  0.312500E+00  0.625000E-01\n"
                      "     1          3     1     4  0.100000E+01  0.100000E+01  0.687500E+00\n"
                      "     2          1     1     2  0.200000E+01  0.100000E+01  0.100000E+01\n"
                                                             << QList<int> {2, 4, 2} << 2.0;
    // A header alone is what a run shows before its first increment is done. It reads as a success
    // with zeros, not as an error.
    QTest::newRow("no increment yet") << header << QList<int> {0, 0, 0} << 0.0;
}

void tst_SimResults::sta()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, stepsIncrementsCutbacks);
    QFETCH(double, totalTime);
    m_job.write(QStringLiteral("run.sta"), text);
    dzStaReader reader;
    QVERIFY(reader.read(m_job.path(QStringLiteral("run.sta"))));
    // The outer brackets keep the commas of the list from splitting the macro's arguments.
    QCOMPARE((QList<int> {reader.steps(), reader.increments(), reader.cutbacks()}),
             stepsIncrementsCutbacks);
    QCOMPARE(reader.totalTime(), totalTime);
}

void tst_SimResults::nodalLoads_data()
{
    // One C3D10 with its corners at the origin and on the axes: volume 1/6, density 6, so that
    // its mass is 1. Its face x = 0 (FIX, ccx's face 4) and its face z = 0 (face 1, area 1/2).
    // The consistent shares of a load over the volume are -1/20 at each corner and 1/5 at each
    // midside node; of one over a face, 0 at its corners and 1/3 at each of its midside nodes.
    QTest::addColumn<QByteArray>("step"); // the step's cards
    QTest::addColumn<QString>("set");
    QTest::addColumn<bool>("heat");
    QTest::addColumn<double>("temperature"); // of every node, 0 for none
    // Whether an answer is due at all. Where it is false the list of expected values is empty: no
    // answer is something other than a load of zero.
    QTest::addColumn<bool>("known");
    QTest::addColumn<QVector<double>>("expected"); // the force, or the heat first
    const QByteArray statics = "*STATIC\n1., 1.\n";
    const QByteArray heat = "*HEAT TRANSFER, STEADY STATE\n1., 1.\n";
    const QByteArray gravity = statics + "*DLOAD\nEALL, GRAV, 1., 0., -1., 0.\n";
    // Over all ten nodes the shares give 4 * (-1/20) + 6 * 1/5 = 1, the whole weight, along -y.
    QTest::newRow("gravity: all the weight")
            << gravity << "NALL" << false << 0.0 << true << QVector<double> {0, -1, 0};
    // Three corners and three midside nodes: 3 * (-1/20) + 3 * 1/5 = 0.45 of the weight.
    QTest::newRow("gravity: the held face's share, three corners and three midside nodes")
            << gravity << "FIX" << false << 0.0 << true << QVector<double> {0, -0.45, 0};
    // A positive pressure pushes into the body, which lies above z = 0, so the force is 1 * 1/2
    // along +z.
    QTest::newRow("pressure on a face: all of it")
            << statics + "*DLOAD\n1, P1, 1.\n"
            << "FACE1" << false << 0.0 << true << QVector<double> {0, 0, 0.5};
    // The two faces share nodes 1, 3 and 7. The corners 1 and 3 take nothing, and node 7 takes a
    // third of 0.5.
    QTest::newRow("pressure on a face: the midside node it shares with the held face")
            << statics + "*DLOAD\n1, P1, 1.\n"
            << "FIX" << false << 0.0 << true << QVector<double> {0, 0, 0.5 / 3};
    // The amplitude rises from 0 at time 0 to 1 at time 2, and the step ends at 1, so half the
    // load counts: 0.5 / 3 * 0.5.
    QTest::newRow("pressure on a surface, half-way up its amplitude at the step's end")
            << statics + "*DSLOAD, AMPLITUDE=HALF\nS1_F, P, 1.\n"
            << "FIX" << false << 0.0 << true << QVector<double> {0, 0, 0.5 / 6};
    // The pressure 2 on the area 1/2 gives 1 along +x, into the body.
    QTest::newRow("pressure on the held face itself")
            << statics + "*DSLOAD\nFIX_F, P, 2.\n"
            << "FIX" << false << 0.0 << true << QVector<double> {1, 0, 0};
    // Nodes 3 and 4 belong to FIX and node 2 does not, so its 9 along z must not appear.
    QTest::newRow("force at a held node")
            << statics + "*CLOAD\n3, 2, 5.\n4, 1, 7.\n2, 3, 9.\n"
            << "FIX" << false << 0.0 << true << QVector<double> {7, 5, 0};
    // The flux 3 over the area 1/2 brings in 1.5, and node 7, the midside node on both faces,
    // takes a third of it.
    QTest::newRow("flux into a face next to the held face")
            << heat + "*DFLUX\n1, S1, 3.\n"
            << "FIX" << true << 0.0 << true << QVector<double> {0.5};
    // The heat is the film coefficient times the temperature difference times the area: 2 * (400 -
    // 300) * 1/2 = 100, into the body because the surroundings are hotter.
    QTest::newRow("film on the held face at the solved temperatures")
            << heat + "*FILM\n1, F4, 400., 2.\n"
            << "FIX" << true << 300.0 << true << QVector<double> {100};
    // A film's heat depends on the temperature of the face, so without temperatures there is no
    // answer, not a guess from zero.
    QTest::newRow("film without temperatures")
            << heat + "*FILM\n1, F4, 400., 2.\n"
            << "FIX" << true << 0.0 << false << QVector<double>();
    QTest::newRow("a label not placed at nodes")
            << statics + "*DLOAD\nEALL, CENTRIF, 1., 0., 0., 0., 0., 0., 1.\n"
            << "FIX" << false << 0.0 << false << QVector<double>();
    // The same flux as in the steady row, where it gives 0.5, but without STEADY STATE no heat is
    // given.
    QTest::newRow("a transient heat step")
            << QByteArray("*HEAT TRANSFER\n0.1, 1.\n*DFLUX\n1, S1, 3.\n") << "FIX" << true << 0.0
            << false << QVector<double>();
    QTest::newRow("a set the deck does not define")
            << gravity << "NONE" << false << 0.0 << false << QVector<double>();
    // With two steps in the deck there is no single set of loads to give, not even the first
    // step's.
    QTest::newRow("a second step") << gravity + "*END STEP\n*STEP\n" + statics << "FIX" << false
                                   << 0.0 << false << QVector<double>();
}

void tst_SimResults::nodalLoads()
{
    QFETCH(QByteArray, step);
    QFETCH(QString, set);
    QFETCH(bool, heat);
    QFETCH(double, temperature);
    QFETCH(bool, known);
    QFETCH(QVector<double>, expected);
    // Each row has a Job of its own, so no deck or mesh of another row can be picked up.
    Job job;
    // The mesh in a file of its own, as the driver's decks include it.
    job.write(QStringLiteral("one.mesh.inp"),
              "*NODE, NSET=NALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 0.5, 0, 0\n"
              "6, 0.5, 0.5, 0\n7, 0, 0.5, 0\n8, 0, 0, 0.5\n9, 0.5, 0, 0.5\n10, 0, 0.5, 0.5\n"
              "*ELEMENT, TYPE=C3D10, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10\n"
              "*NSET, NSET=FIX\n1, 3, 4, 7, 8, 10\n*SURFACE, NAME=FIX_F, TYPE=ELEMENT\n1, S4\n"
              "*NSET, NSET=FACE1\n1, 2, 3, 5, 6, 7\n*SURFACE, NAME=S1_F, TYPE=ELEMENT\n1, S1\n");
    // The row's cards go in between *STEP and *END STEP. The amplitude is defined ahead of the
    // step so that a row can name it, and the density 6 on the volume 1/6 makes the mass 1.
    job.write(QStringLiteral("one.inp"),
              "*INCLUDE, INPUT=one.mesh.inp\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000, 0.3\n"
              "*DENSITY\n6.\n*CONDUCTIVITY\n50.\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n"
              "*AMPLITUDE, NAME=HALF\n0, 0\n2, 1\n*STEP\n"
                      + step + "*END STEP\n");
    QHash<int, double> temperatures;
    // With a temperature of 0 the condition fails at once and the table stays empty, which is how
    // a row says that none are known.
    for (int node = 1; temperature > 0 && node <= 10; ++node)
        temperatures.insert(node, temperature);
    dzNodalLoads loads;
    // Reading has to succeed in every row, also where no answer is due: a load that cannot be
    // placed at nodes is no error in the deck, and shows only in the missing answer below.
    QVERIFY2(loads.read(job.path(QStringLiteral("one.inp")), temperatures),
             qPrintable(loads.errorText()));
    QVector<double> total;
    // The answer may be absent, so it is tested before it is read; an absent one leaves the list
    // empty, which the comparison with known relies on.
    if (heat && loads.heat(set))
        total = {*loads.heat(set)};
    if (!heat && loads.force(set))
        total = {(*loads.force(set))[0], (*loads.force(set))[1], (*loads.force(set))[2]};
    QCOMPARE(!total.isEmpty(), known);
    // Equal sizes first, because the loop below indexes the expected values by the total's.
    QCOMPARE(total.size(), expected.size());
    // The bound is absolute and close to rounding error, so the rows write expected values as
    // divisions such as 0.5 / 3; a rounded decimal would fail.
    for (int c = 0; c < total.size(); ++c)
        QVERIFY2(std::fabs(total.at(c) - expected.at(c)) < 1e-12,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(c)
                                    .arg(total.at(c))
                                    .arg(expected.at(c))));
}

// Runs with a QCoreApplication, so no display is needed. The class is declared in this source
// file, so moc's output for it has to be included after it.
QTEST_GUILESS_MAIN(tst_SimResults)
#include "tst_simresults.moc"
