// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// Runs of dzsolver (gmsh, then ccx) on parts whose answer is known in closed form: a cantilever
// against beam theory with shear, conduction through a bar against its linear profile, a thick
// tube under internal pressure against Lamé, a held block whose support takes its whole weight
// rho g V in every unit system (and a held bar all the heat that comes in), and a deck of the
// user's own under uniaxial tension.
// The first three are models of object files (a STEP part, a material, nodesets, a project),
// written into a deck by the deck writer as writeinput writes it: the physics is checked on what
// the programs run, loads applied as the writer applies them.

#include "dzSimulationFixture.h"

#include <dzFrdResult.h>

#include <QRegularExpression>

#include <cmath>

using namespace dzSimulationTest;

class tst_Physics : public QObject
{
    Q_OBJECT

private slots:
    void cantilever();
    void conduction();
    void thickTube();
    void heldFaceCarriesTheLoad_data();
    void heldFaceCarriesTheLoad();
    void heldTemperatureTakesTheHeat_data();
    void heldTemperatureTakesTheHeat();
    void userDeck();
    void userDeckTotals_data();
    void userDeckTotals();
};

namespace {

const double youngs = 210000; // MPa
const double poisson = 0.3;

dzFrdResult solved(const Job &job, const QString &name, Run *ran = nullptr)
{
    Run local;
    Run &run = ran ? *ran : local;
    run = job.run(
            {QStringLiteral("--threads"), QStringLiteral("2"), name + QStringLiteral(".inp")});
    if (run.exitCode != 0)
        qWarning("dzsolver failed (%d): %s", run.exitCode, qPrintable(run.err));
    return dzFrdResult::read(job.path(name + QStringLiteral(".frd")));
}

// Writes the deck NAME.inp from NAME.project as writeinput does, runs it and gives the run's
// last line, its summary, and its result.
void summaryOf(const Job &job, const QString &name, QString *summary,
               dzFrdResult *resultOut = nullptr)
{
    job.writeDeck(name, name + QStringLiteral(".project"));
    if (QTest::currentTestFailed())
        return;
    Run run;
    const dzFrdResult result = solved(job, name, &run);
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));
    *summary = run.out.trimmed().section(QLatin1Char('\n'), -1);
    if (resultOut)
        *resultOut = result;
}

// A unit cube of one C3D8 of steel, held by the fewest constraints that hold it with its face
// x = 0 (X0) held in x, in a static step with the given loads and output cards.
QByteArray cubeDeck(const QByteArray &cards)
{
    return "*NODE, NSET=NALL\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n"
           "8,0,1,1\n*ELEMENT, TYPE=C3D8, ELSET=EALL\n1,1,2,3,4,5,6,7,8\n"
           "*NSET, NSET=X0\n1,4,5,8\n*NSET, NSET=X1\n2,3,6,7\n"
            + steel()
            + "*DENSITY\n7.85e-9\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC\n"
              "*BOUNDARY\nX0, 1, 1\n1, 2, 3\n4, 3, 3\n5, 2, 2\n"
            + cards + "*END STEP\n";
}

} // namespace

void tst_Physics::cantilever()
{
    // Two solids, bonded: the load has a face of its own.
    Job job;
    job.writeCantilever(QStringLiteral("beam"), 5, 2);
    if (QTest::currentTestFailed())
        return;
    const dzFrdResult result = solved(job, QStringLiteral("beam"));
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));

    // Beam theory with shear for the load w = P / (L - a) on the last stretch a..L of the span.
    const double length = 100, a = 98, force = 100, w = force / (length - a);
    const double inertia = 10 * std::pow(10, 3) / 12, area = 100;
    const double shearModulus = youngs / (2 * (1 + poisson)), kappa = 5.0 / 6;
    auto bending = [&](double x) { return length * x * x * x - x * x * x * x / 4; };
    const double expected = w / (6 * youngs * inertia) * (bending(length) - bending(a))
            + w * (length * length - a * a) / (2 * kappa * shearModulus * area);

    const dzFrdResult::Field u = result.field(QStringLiteral("DISP"));
    double sum = 0;
    int count = 0;
    for (int i = 0; i < result.nodeCount(); ++i) {
        if (std::abs(result.position(i)[0] - length) < 1e-6) {
            sum += -u.value(i, 1);
            ++count;
        }
    }
    QVERIFY(count > 0);
    const double tip = sum / count;
    // Ten-node tetrahedra at h = 5 mm come to 97.9 % .. 100.5 % of beam theory with shear.
    QVERIFY2(tip > 0.979 * expected && tip < 1.005 * expected,
             qPrintable(QStringLiteral("tip %1 mm, beam theory %2 mm").arg(tip).arg(expected)));
}

void tst_Physics::conduction()
{
    // One solid: nothing for gmsh to bond.
    Job job;
    // k = 50 mW/(mm K), q = 5 mW/mm² into the end at x = 100: T = 300 K + q x / k.
    job.writeBar(QStringLiteral("bar"), 5);
    if (QTest::currentTestFailed())
        return;
    Run run;
    const dzFrdResult result = solved(job, QStringLiteral("bar"), &run);
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));
    QVERIFY(result.hasField(QStringLiteral("NDTEMP")));
    // All that flows in, q A = 500 mW, leaves where the temperature is held.
    QVERIFY2(run.out.trimmed().endsWith(QLatin1String("; reaction heat flow on COLD -500 mW")),
             qPrintable(run.out));
    const dzFrdResult::Field t = result.field(QStringLiteral("NDTEMP"));
    const double rise = 5 * 100 / 50.0;
    for (int i = 0; i < result.nodeCount(); ++i) {
        const double expected = 300 + 5 * result.position(i)[0] / 50;
        QVERIFY2(std::abs(t.value(i, 0) - expected) <= 1e-3 * rise,
                 qPrintable(QStringLiteral("node %1: %2 K, expected %3 K")
                                    .arg(result.nodeId(i))
                                    .arg(t.value(i, 0))
                                    .arg(expected)));
    }
}

void tst_Physics::thickTube()
{
    // A quarter of a tube (bore 10 mm, outside 20 mm) in a slice held at both ends: plane strain.
    Job job;
    QVERIFY(!job.makeStep(QStringLiteral("tube"),
                          "Cylinder(1) = {0,0,0, 0,0,5, 20, Pi/2};\n"
                          "Cylinder(2) = {0,0,0, 0,0,5, 10, Pi/2};\n"
                          "BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };\n")
                     .isEmpty());
    job.write(QStringLiteral("steel.mat"), Job::steelFile());
    // Symmetry planes x = 0 and y = 0, both ends held in z, 100 MPa in the bore.
    job.write(QStringLiteral("symx.nset"),
              "box = 0 0 0 0 20 5 mm\ndisplacement = 0 free free mm\n");
    job.write(QStringLiteral("symy.nset"),
              "box = 0 0 0 20 0 5 mm\ndisplacement = free 0 free mm\n");
    job.write(QStringLiteral("bottom.nset"),
              "box = 0 0 0 20 20 0 mm\ndisplacement = free free 0 mm\n");
    job.write(QStringLiteral("top.nset"),
              "box = 0 0 5 20 20 5 mm\ndisplacement = free free 0 mm\n");
    job.write(QStringLiteral("bore.nset"), "box = 0 0 0 10 10 5 mm\npressure = 100 MPa\n");
    job.write(QStringLiteral("tube.project"),
              "analysis = static\nmesh size = 2 mm\nelement order = 2\n"
              "geometry = tube.step (3,2)\nmaterial = steel.mat\nnodeset = symx.nset\n"
              "nodeset = symy.nset\nnodeset = bottom.nset\nnodeset = top.nset\n"
              "nodeset = bore.nset\n");
    job.writeDeck(QStringLiteral("tube"), QStringLiteral("tube.project"));
    if (QTest::currentTestFailed())
        return;
    const dzFrdResult result = solved(job, QStringLiteral("tube"));
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));

    // Lamé, plane strain: hoop stress A + B / r², radial displacement (1 + ν) / E ((1 - 2ν) A r
    // + B / r).
    const double p = 100, a = 10, b = 20;
    const double A = p * a * a / (b * b - a * a), B = p * a * a * b * b / (b * b - a * a);
    const dzFrdResult::Field u = result.field(QStringLiteral("DISP"));
    const dzFrdResult::Field s = result.field(QStringLiteral("STRESS"));
    double hoopSum = 0;
    int boreNodes = 0;
    for (int i = 0; i < result.nodeCount(); ++i) {
        const auto x = result.position(i);
        const double r = std::hypot(x[0], x[1]);
        const double c = x[0] / r, sn = x[1] / r;
        const double radial = u.value(i, 0) * c + u.value(i, 1) * sn;
        const double expected = (1 + poisson) / youngs * ((1 - 2 * poisson) * A * r + B / r);
        QVERIFY2(std::abs(radial - expected) <= 0.005 * expected,
                 qPrintable(QStringLiteral("node %1 at r = %2: %3 mm, Lamé %4 mm")
                                    .arg(result.nodeId(i))
                                    .arg(r)
                                    .arg(radial)
                                    .arg(expected)));
        if (std::abs(r - a) < 1e-3) {
            hoopSum += s.value(i, 0) * sn * sn + s.value(i, 1) * c * c - 2 * s.value(i, 3) * sn * c;
            ++boreNodes;
        }
    }
    QVERIFY(boreNodes > 0);
    const double hoop = hoopSum / boreNodes, expectedHoop = A + B / (a * a);
    QVERIFY2(std::abs(hoop - expectedHoop) <= 0.01 * expectedHoop,
             qPrintable(QStringLiteral("hoop stress at the bore %1 MPa, Lamé %2 MPa")
                                .arg(hoop)
                                .arg(expectedHoop)));
}

void tst_Physics::heldFaceCarriesTheLoad_data()
{
    // The steel block of 100 x 10 x 10 mm held at x = 0, under its own weight in each unit system
    // or pushed down by a force over its whole top face, which meets the held face: what holds
    // it carries all of the load, for the weight rho g V = 7850 kg/m^3 * 9.81 m/s^2 * 1e-5 m^3
    // = 0.770085 N, in the system's unit of force. The loads at the held face's own nodes are
    // the larger share the coarser the mesh; ccx's totals of RF leave them out.
    QTest::addColumn<QByteArray>("shapes");
    QTest::addColumn<int>("system");
    QTest::addColumn<double>("size");
    QTest::addColumn<int>("order");
    QTest::addColumn<QByteArray>("load"); // a line of the project, or "force = ..." on the top
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("newtons"); // the size of the unit
    QTest::addColumn<double>("expected"); // the reaction along y, N; 0: the mesh's weight
    const QByteArray gravity = "gravity = 0 -9.81 0 m/s^2";
    const double weight = 7850 * 9.81 * 1e-5;
    const QByteArray block = "Box(1) = {0,0,0, 100,10,10};";
    QTest::newRow("weight, m kg s") << block << 1 << 10.0 << 2 << gravity << "N" << 1.0 << weight;
    QTest::newRow("weight, mm t s") << block << 2 << 10.0 << 2 << gravity << "N" << 1.0 << weight;
    QTest::newRow("weight, mm t s, finer")
            << block << 2 << 4.0 << 2 << gravity << "N" << 1.0 << weight;
    QTest::newRow("weight, mm kg ms")
            << block << 3 << 10.0 << 2 << gravity << "kN" << 1e3 << weight;
    QTest::newRow("weight, in lbf*s^2/in s")
            << block << 4 << 10.0 << 2 << gravity << "lbf" << 4.4482216152605 << weight;
    QTest::newRow("force on the top face, next to the held face")
            << block << 2 << 10.0 << 2 << QByteArray("force = 100 N") << "N" << 1.0 << 100.0;
    // A plate of 100 x 40 x 10 mm with a hole of 16 mm: the midside nodes of ten-node tetrahedra
    // lie on the hole, so that the mesh weighs what the part of 40000 - 640 pi mm^3 weighs, to
    // well within 0.1 % (its corners alone would make it 0.19 % heavier).
    const QByteArray plate = "Box(1) = {0,0,0, 100,40,10};\nCylinder(2) = {50,20,0, 0,0,10, 8};\n"
                             "BooleanDifference(3) = { Volume{1}; Delete; }{ Volume{2}; Delete; };";
    QTest::newRow("weight of a plate with a hole")
            << plate << 2 << 10.0 << 2 << gravity << "N" << 1.0
            << 7850 * 9.81 * (40000 - 640 * M_PI) * 1e-9;
    // Linear tetrahedra have straight edges on the hole: the mesh weighs more than the part, and
    // it is the mesh whose weight the support carries.
    QTest::newRow("weight of a plate with a hole, linear tetrahedra")
            << plate << 2 << 10.0 << 1 << gravity << "N" << 1.0 << 0.0;
}

void tst_Physics::heldFaceCarriesTheLoad()
{
    QFETCH(QByteArray, shapes);
    QFETCH(int, system);
    QFETCH(double, size);
    QFETCH(int, order);
    QFETCH(QByteArray, load);
    QFETCH(QString, unit);
    QFETCH(double, newtons);
    QFETCH(double, expected);
    Job job;
    QVERIFY(!job.makeStep(QStringLiteral("block"), shapes).isEmpty());
    job.write(QStringLiteral("steel.mat"), Job::steelFile() + "density = 7850 kg/m^3\n");
    job.write(QStringLiteral("fix.nset"), "box = 0 0 0 0 40 10 mm\nfixed = yes\n");
    QByteArray project = "analysis = static\nmesh size = " + QByteArray::number(size)
            + " mm\nelement order = " + QByteArray::number(order) + "\ngeometry = block.step (3,"
            + QByteArray::number(system) + ")\nmaterial = steel.mat\nnodeset = fix.nset\n";
    if (load.startsWith("force")) {
        job.write(QStringLiteral("top.nset"), "box = 0 10 0 100 10 10 mm\n" + load + '\n');
        project += "nodeset = top.nset\n";
    } else {
        project += load + '\n';
    }
    job.write(QStringLiteral("block.project"), project);
    QString summary;
    dzFrdResult result;
    summaryOf(job, QStringLiteral("block"), &summary, &result);
    if (QTest::currentTestFailed())
        return;
    if (expected == 0) {
        // The weight of the mesh's own volume, and how far it is from the part's.
        double volume = 0;
        for (const dzFrdResult::Element &element : result.elements()) {
            QCOMPARE(element.type, 3);
            std::array<double, 3> edge[3];
            const auto corner = result.position(element.nodes.at(0));
            for (int e = 0; e < 3; ++e) {
                const auto p = result.position(element.nodes.at(e + 1));
                for (int c = 0; c < 3; ++c)
                    edge[e][c] = p[c] - corner[c];
            }
            volume += std::abs(edge[0][0] * (edge[1][1] * edge[2][2] - edge[1][2] * edge[2][1])
                               - edge[0][1] * (edge[1][0] * edge[2][2] - edge[1][2] * edge[2][0])
                               + edge[0][2] * (edge[1][0] * edge[2][1] - edge[1][1] * edge[2][0]))
                    / 6;
        }
        const double part = 40000 - 640 * M_PI;
        QVERIFY2(volume > 1.001 * part,
                 qPrintable(QStringLiteral("mesh %1 mm^3, part %2 mm^3").arg(volume).arg(part)));
        expected = 7850 * 9.81 * volume * 1e-9;
    }
    const QRegularExpressionMatch match =
            QRegularExpression(
                    QStringLiteral("; reaction on FIX \\(([^,]+), ([^,]+), ([^)]+)\\) (\\S+)$"))
                    .match(summary);
    QVERIFY2(match.hasMatch(), qPrintable(summary));
    QCOMPARE(match.captured(4), unit);
    const double reaction = match.captured(2).toDouble() * newtons;
    QVERIFY2(
            std::abs(reaction - expected) <= 1e-3 * expected,
            qPrintable(QStringLiteral("reaction %1 N, the load %2 N").arg(reaction).arg(expected)));
    // Across the load, nothing: below the summary's four digits of it.
    for (int c : {1, 3})
        QVERIFY2(std::abs(match.captured(c).toDouble() * newtons) < 1e-4 * expected,
                 qPrintable(summary));
}

void tst_Physics::heldTemperatureTakesTheHeat_data()
{
    // The steel bar of 100 x 10 x 10 mm held at 300 K at x = 0, in steady state: all the heat
    // that comes in leaves where the temperature is held, also the share that comes in at the
    // held face's own nodes, which ccx's totals of RFL leave out.
    QTest::addColumn<QByteArray>("nodeset"); // the heat's nodeset
    QTest::addColumn<double>("expected"); // the reaction heat flow, mW
    // 5 mW/mm^2 into the side y = 10 of 1000 mm^2, which meets the held face.
    QTest::newRow("flux on a side next to the held face")
            << QByteArray("box = 0 10 0 100 10 10 mm\nheat flux = 5 kW/m^2\n") << -5000.0;
    // The bar stays at 300 K: h (T_sink - 300 K) A = 0.025 mW/(mm^2 K) * 100 K * 100 mm^2.
    QTest::newRow("film on the held face")
            << QByteArray("box = 0 0 0 0 10 10 mm\nfilm = 25 W/(m^2*K)\nsink temperature = "
                          "400 K\n")
            << -250.0;
}

void tst_Physics::heldTemperatureTakesTheHeat()
{
    QFETCH(QByteArray, nodeset);
    QFETCH(double, expected);
    Job job;
    QVERIFY(!job.makeStep(QStringLiteral("bar"), "Box(1) = {0,0,0, 100,10,10};\n").isEmpty());
    job.write(QStringLiteral("steel.mat"), "name = steel\nconductivity = 50 W/(m*K)\n");
    job.write(QStringLiteral("cold.nset"), "box = 0 0 0 0 10 10 mm\ntemperature = 300 K\n");
    job.write(QStringLiteral("heat.nset"), nodeset);
    job.write(QStringLiteral("bar.project"),
              "analysis = steady heat\nmesh size = 10 mm\nelement order = 2\n"
              "initial temperature = 300 K\ngeometry = bar.step (3,2)\nmaterial = steel.mat\n"
              "nodeset = cold.nset\nnodeset = heat.nset\n");
    QString summary;
    summaryOf(job, QStringLiteral("bar"), &summary);
    if (QTest::currentTestFailed())
        return;
    const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("; reaction heat flow on COLD (\\S+) mW$"))
                    .match(summary);
    QVERIFY2(match.hasMatch(), qPrintable(summary));
    const double reaction = match.captured(1).toDouble();
    QVERIFY2(std::abs(reaction - expected) <= 1e-3 * std::abs(expected),
             qPrintable(QStringLiteral("reaction %1 mW, the heat in %2 mW")
                                .arg(reaction)
                                .arg(-expected)));
}

void tst_Physics::userDeck()
{
    // A unit cube of one C3D8 under 210 N on its face x = 1, held by the fewest constraints:
    // uniaxial stress 210 MPa, strain 1e-3; the summary reports the corner's displacement.
    Job job;
    job.write(QStringLiteral("cube.inp"),
              cubeDeck("*CLOAD\nX1, 1, 52.5\n*NODE FILE\nU\n*EL FILE\nS\n"));
    const Run run =
            job.run({QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("cube.inp")});
    QCOMPARE(run.exitCode, 0);
    const dzFrdResult result = dzFrdResult::read(job.path(QStringLiteral("cube.frd")));
    QVERIFY2(result.isValid(), qPrintable(result.errorText()));
    const dzFrdResult::Field u = result.field(QStringLiteral("DISP"));
    const QVector<double> mises = result.vonMises();
    for (int i = 0; i < result.nodeCount(); ++i) {
        QCOMPARE(u.value(i, 0) + 1, 1 + 1e-3 * result.position(i)[0]);
        // The .frd holds six significant digits.
        QVERIFY2(std::abs(mises.at(i) - 210) < 210 * 1e-4,
                 qPrintable(QString::number(mises.at(i))));
    }
    const QString summary = run.out.trimmed().split(QLatin1Char('\n')).last();
    QVERIFY2(summary.startsWith(QLatin1String("summary: max displacement ")), qPrintable(summary));
    QVERIFY2(summary.contains(QLatin1String("max von Mises stress 210 at node")),
             qPrintable(summary));
}

void tst_Physics::userDeckTotals_data()
{
    // The unit cube of userDeck, its face x = 0 held in x, under a load at its
    // nodes or under gravity, which is not placed at the nodes of hexahedra here: the totals of
    // the face are its reaction, or what ccx gives, the external forces of the face's nodes.
    QTest::addColumn<QByteArray>("load");
    QTest::addColumn<QString>("total");
    QTest::newRow("forces at nodes")
            << QByteArray("*CLOAD\nX1, 1, 52.5\n") << "reaction on X0 (-210, ";
    QTest::newRow("gravity on a hexahedron")
            << QByteArray("*DLOAD\nEALL, GRAV, 9810, -1, 0, 0\n") << "external force on X0 (";
}

void tst_Physics::userDeckTotals()
{
    QFETCH(QByteArray, load);
    QFETCH(QString, total);
    Job job;
    job.write(QStringLiteral("cube.inp"),
              cubeDeck(load + "*NODE FILE\nU\n*NODE PRINT, NSET=X0, TOTALS=ONLY\nRF\n"));
    const Run run =
            job.run({QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("cube.inp")});
    QCOMPARE(run.exitCode, 0);
    const QString summary = run.out.trimmed().section(QLatin1Char('\n'), -1);
    QVERIFY2(summary.contains(QLatin1String("; ") + total), qPrintable(summary));
}

QTEST_GUILESS_MAIN(tst_Physics)
#include "tst_physics.moc"
