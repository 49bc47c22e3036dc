// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The geometry as the real gmsh describes it: STEP parts made by gmsh's OpenCASCADE at test
// time, read in each unit system, bonded when their solids touch, refused when they do not or
// are no solid at all.

#include "dzSimulationFixtures.h"

#include <dzGeometry.h>

#include <QTemporaryDir>
#include <QtTest>

using namespace dzSimulationFixtures;

// Builds small solids with gmsh while the test runs, reads the resulting STEP files through
// dzGeometry::read and compares what comes back as text. The table in describes_data() feeds
// describes(), which checks the one-line description or the error for a given unit token. The
// other slots go beyond that line: face selection by box, awkward characters in the path, and a
// file whose content changes between two reads. Each slot works in its own temporary directory, so
// no slot depends on the files of another.
class tst_Geometry : public QObject
{
    Q_OBJECT

private slots:
    void describes_data();
    void describes();
    void selectsFacesInsideABox();
    void pathsThatEndAString();
    void readsAChangedFileAgain();
};

void tst_Geometry::describes_data()
{
    // QFETCH in describes() looks these columns up by name and type, so a renamed column must be
    // changed in both places.
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");

    const QString beam = QStringLiteral("Box(1) = {0,0,0, 100,10,10};");
    QTest::newRow("beam in mm") << beam << "(3,2)"
                                << "1 solid, 6 faces, box 0..100 x 0..10 x 0..10 mm";
    // The token is (dimension,unit system). The commands are those of the row above, so only the
    // scale may differ: 100 mm becomes 0.1 m.
    QTest::newRow("beam in m") << beam << "(3,1)"
                               << "1 solid, 6 faces, box 0..0.1 x 0..0.01 x 0..0.01 m";
    // Inches at six significant digits: 100 / 25.4 = 3.93701 and 10 / 25.4 = 0.393701.
    QTest::newRow("beam in inches")
            << beam << "(3,4)"
            << "1 solid, 6 faces, box 0..3.93701 x 0..0.393701 x 0..0.393701 in";
    // Seven faces: the six of the box, two of them now pierced, and the wall of the hole.
    QTest::newRow("plate with a hole")
            << "Box(1) = {0,0,0, 100,40,10};\nCylinder(2) = {50,20,0, 0,0,10, "
               "8};\nBooleanDifference{ Volume{1}; Delete; }{ Volume{2}; Delete; }"
            << "(3,2)"
            << "1 solid, 7 faces, box 0..100 x 0..40 x 0..10 mm";
    // Two boxes have 12 faces. Bonding turns the two that meet at x = 50 into one shared face,
    // which leaves 11.
    QTest::newRow("two touching solids are bonded")
            << "Box(1) = {0,0,0, 50,10,10};\nBox(2) = {50,0,0, 50,10,10};"
            << "(3,2)"
            << "2 solids, 11 faces, box 0..100 x 0..10 x 0..10 mm";
    // The first box ends at x = 10 and the second starts at x = 20. The error names the first
    // solid that stands alone.
    QTest::newRow("a solid touching nothing")
            << "Box(1) = {0,0,0, 10,10,10};\nBox(2) = {20,0,0, 10,10,10};"
            << "(3,2)"
            << "FILE: solid 1 touches no other solid: a part of several solids must be one bonded "
               "piece";
    // Every solid here touches a neighbour, so a check of single solids would pass. Boxes 1 and 2
    // fill x = 0..20 and boxes 3 and 4 fill 30..50, which makes two separate pieces.
    QTest::newRow("two pieces")
            << "Box(1) = {0,0,0, 10,10,10};\nBox(2) = {10,0,0, 10,10,10};\nBox(3) = {30,0,0, "
               "10,10,10};\nBox(4) = {40,0,0, 10,10,10};"
            << "(3,2)"
            << "FILE: the solids form 2 pieces that do not touch: a part of several solids must be "
               "one bonded piece";
    QTest::newRow("a surface is no solid")
            << "Rectangle(1) = {0,0,0, 10,10};"
            << "(3,2)"
            << "FILE: holds no solid (1 faces, 4 curves): only solid parts can be opened as (3,u)";
    // The part itself is the valid beam, so the refusal comes from the token alone. The advice
    // keeps the unit system asked for and changes just the dimension.
    QTest::newRow("dimension 2")
            << beam << "(2,2)"
            << "FILE: 2D models are not supported yet (they need beam sections or plane stress, "
               "plane strain or axisymmetric data): open it as (3,2)";
    QTest::newRow("dimension 1")
            << beam << "(1,2)"
            << "FILE: 1D models are not supported yet (they need beam sections or plane stress, "
               "plane strain or axisymmetric data): open it as (3,2)";
    QTest::newRow("no such unit system")
            << beam << "(3,5)"
            << "FILE: unit system 5 does not exist: 1 (m, kg, s: N, Pa, W, K), 2 (mm, t, s: N, "
               "MPa, mW, K), 3 (mm, kg, ms: kN, GPa, kW, K) or 4 (in, lbf·s²/in, s: lbf, psi, "
               "lbf·in/s, °F)";
    // Empty commands tell describes() to write a text file that is no part instead of running
    // gmsh.
    QTest::newRow("not a STEP file")
            << ""
            << "(3,2)"
            << "FILE: gmsh cannot read it as a STEP part: Could not read file 'FILE'";
}

void tst_Geometry::describes()
{
    QFETCH(QString, commands);
    QFETCH(QString, token);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString log;
    QString step = dir.filePath(QStringLiteral("part.step"));
    if (commands.isEmpty())
        QVERIFY(writeText(step, "ISO-10303-21;\nthis is not a part\n"));
    else
        step = makeStep(dir.path(), QStringLiteral("part.step"), commands, &log);
    // An empty path means that makeStep() failed, and its log then explains why. In the
    // hand-written case the path set above stays in place.
    QVERIFY2(!step.isEmpty(), qPrintable(log));
    QString error;
    const std::optional<dzGeometry> geometry = dzGeometry::read(step, token, &error);
    // The temporary path differs on every run, so it is replaced by FILE before the comparison.
    // All occurrences go, which the last row needs because its message holds the path twice.
    QCOMPARE(geometry ? geometry->description() : error.replace(step, QStringLiteral("FILE")),
             expected);
}

void tst_Geometry::selectsFacesInsideABox()
{
    // The faces of the plate with a hole and their areas, chosen as the deck's selections are.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString log;
    const QString step = makeStep(
            dir.path(), QStringLiteral("plate.step"),
            QStringLiteral("Box(1) = {0,0,0, 100,40,10};\nCylinder(2) = {50,20,0, 0,0,10, 8};\n"
                           "BooleanDifference{ Volume{1}; Delete; }{ Volume{2}; Delete; }"),
            &log);
    QVERIFY2(!step.isEmpty(), qPrintable(log));
    QString error;
    const std::optional<dzGeometry> geometry =
            dzGeometry::read(step, QStringLiteral("(3,2)"), &error);
    QVERIFY2(geometry, qPrintable(error));
    // Count and summed area go into one string. Six significant digits absorb the rounding in the
    // areas that are computed from the shape.
    const auto area = [&](const dzBox &box) {
        double sum = 0;
        for (const dzGeometry::Face &face : geometry->facesInside(box))
            sum += face.area;
        return QStringLiteral("%1 faces, %2 mm^2")
                .arg(geometry->facesInside(box).size())
                .arg(sum, 0, 'g', 6);
    };
    // A box of zero thickness at x = 0 still selects the end face lying in it, 40 x 10 = 400 mm^2,
    // so faces on the boundary count as inside.
    QCOMPARE(area({{0, 0, 0}, {0, 40, 10}}), QStringLiteral("1 faces, 400 mm^2"));
    // The top face without the hole of radius 8: 4000 - 64 pi = 3798.94 mm^2.
    QCOMPARE(area({{0, 0, 10}, {100, 40, 10}}),
             QStringLiteral("1 faces, %1 mm^2").arg(4000 - M_PI * 64, 0, 'g', 6));
    // The box fits tightly round the hole, centre (50,20) and radius 8. The top and bottom faces
    // touch it too but reach far beyond it, so only the wall counts: 2 pi * 8 * 10 = 502.655 mm^2.
    QCOMPARE(area({{42, 12, 0}, {58, 28, 10}}),
             QStringLiteral("1 faces, %1 mm^2").arg(2 * M_PI * 8 * 10, 0, 'g', 6));
    // Pulled in by 1 mm on every side, the box cuts through the wall of the hole but does not hold
    // its full height of 0..10, so nothing is selected.
    QCOMPARE(area({{1, 1, 1}, {99, 39, 9}}), QStringLiteral("0 faces, 0 mm^2"));
}

void tst_Geometry::pathsThatEndAString()
{
    // A double quote and a line feed in the path: gmsh's strings know no escapes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("a \"quoted\"\nfolder"));
    QVERIFY(QDir().mkpath(folder));
    QString log;
    // The part is made under a plain name and moved afterwards, so it is the reader alone that has
    // to cope with the special characters.
    const QString step = makeStep(dir.path(), QStringLiteral("part.step"),
                                  QStringLiteral("Box(1) = {0,0,0, 1,2,3};"), &log);
    QVERIFY2(!step.isEmpty(), qPrintable(log));
    const QString moved = QDir(folder).filePath(QStringLiteral("part \"1\".step"));
    QVERIFY(QFile::rename(step, moved));
    QString error;
    const std::optional<dzGeometry> geometry =
            dzGeometry::read(moved, QStringLiteral("(3,2)"), &error);
    QVERIFY2(geometry, qPrintable(error));
    // Three different edge lengths would reveal swapped axes.
    QCOMPARE(geometry->description(),
             QStringLiteral("1 solid, 6 faces, box 0..1 x 0..2 x 0..3 mm"));
}

QTEST_GUILESS_MAIN(tst_Geometry)
#include "tst_geometry.moc"

void tst_Geometry::readsAChangedFileAgain()
{
    // What gmsh said of a file is kept for the same file only: another unit system and new
    // content in place (same name, same inode) are read anew.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString log;
    const QString step = makeStep(dir.path(), QStringLiteral("part.step"),
                                  QStringLiteral("Box(1) = {0,0,0, 100,10,10};"), &log);
    QVERIFY2(!step.isEmpty(), qPrintable(log));
    const QString other = makeStep(dir.path(), QStringLiteral("other.step"),
                                   QStringLiteral("Box(1) = {0,0,0, 50,20,10};"), &log);
    QVERIFY2(!other.isEmpty(), qPrintable(log));
    // Returns the error in place of a description, so a failed read shows its reason in the
    // comparison.
    const auto describe = [&](const QString &token) {
        QString error;
        const std::optional<dzGeometry> geometry = dzGeometry::read(step, token, &error);
        return geometry ? geometry->description() : error;
    };
    const QString beam = QStringLiteral("1 solid, 6 faces, box 0..100 x 0..10 x 0..10 mm");
    QCOMPARE(describe(QStringLiteral("(3,2)")), beam);
    // The repeated call must give the same answer, whether gmsh is asked again or not.
    QCOMPARE(describe(QStringLiteral("(3,2)")), beam);
    QCOMPARE(describe(QStringLiteral("(3,1)")),
             QStringLiteral("1 solid, 6 faces, box 0..0.1 x 0..0.01 x 0..0.01 m"));
    QFile source(other);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QFile target(step);
    // Truncating and rewriting keeps the inode; renaming the other file over this one would
    // replace it and test something else.
    QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(target.write(source.readAll()) > 0);
    // QFile buffers its writes, so the file must be closed before it is read again or the reader
    // could see part of it.
    target.close();
    QCOMPARE(describe(QStringLiteral("(3,2)")),
             QStringLiteral("1 solid, 6 faces, box 0..50 x 0..20 x 0..10 mm"));
}
