// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The object formats that open reads: material, nodeset, trajectory and project files, good and
// bad, each error naming the file and the line at fault.

#include "dzSimulationFixtures.h"

#include <dzKeyValueFile.h>
#include <dzMaterial.h>
#include <dzNodeset.h>
#include <dzProject.h>
#include <dzTrajectory.h>

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <thread>

#include <sys/stat.h>

using namespace dzSimulationFixtures;

namespace {

// Checks the readers of material, nodeset, trajectory and project files by turning whatever they
// return into one line of text. A row of reads_data() holds a file's type, name, content and token
// with the line expected; reads() writes the file and readBack() picks the reader by type and
// formats the result or the error. Values are shown in m, kg, s and K based units whatever units
// the file uses, except nodeset boxes, which are shown in mm. Two further slots cover a path that
// cannot be read and a pipe that has no size.
QString shown(double value)
{
    // NaN stands for a displacement component left free. Six significant digits hide the rounding
    // of unit conversions, so 20 C prints as 293.15.
    return std::isnan(value) ? QStringLiteral("free") : QString::number(value, 'g', 6);
}

// What a reader made of a file, in one line, or its error with the file's path as FILE.
QString readBack(const QString &type, const QString &path, const QString &token)
{
    QString error;
    QStringList parts;
    // The type is matched by its word, and anything that is not one of the first three is read as
    // a project. A misspelt type in a row therefore ends up in the last branch.
    if (type == QLatin1String("material")) {
        const std::optional<dzMaterial> m = dzMaterial::read(path, &error);
        // The temporary path changes with each run, so the expected errors are written with FILE
        // in its place; the line number behind it stays.
        if (!m)
            return error.replace(path, QStringLiteral("FILE"));
        parts << m->name();
        if (m->isInclude())
            parts << QStringLiteral("include");
        // The texts are built for every property, given or not, and the loop below drops those the
        // material lacks. The order here is the order in the expected line.
        const QPair<dzMaterial::Property, QString> properties[] = {
                {dzMaterial::Elastic,
                 QStringLiteral("E=%1 nu=%2")
                         .arg(shown(m->elasticModulus()), shown(m->poissonRatio()))},
                {dzMaterial::Density, QStringLiteral("rho=%1").arg(shown(m->density()))},
                {dzMaterial::Expansion, QStringLiteral("alpha=%1").arg(shown(m->expansion()))},
                {dzMaterial::Conductivity, QStringLiteral("k=%1").arg(shown(m->conductivity()))},
                {dzMaterial::SpecificHeat, QStringLiteral("c=%1").arg(shown(m->specificHeat()))}};
        for (const auto &property : properties) {
            // For an include only the label before the first "=" is kept, so "E=... nu=..."
            // shrinks to "E". The row for an include thus checks which properties were found, not
            // their values.
            if (m->has(property.first))
                parts << (m->isInclude() ? property.second.section(QLatin1Char('='), 0, 0)
                                         : property.second);
        }
    } else if (type == QLatin1String("nodeset")) {
        const std::optional<dzNodeset> n = dzNodeset::read(path, &error);
        if (!n)
            return error.replace(path, QStringLiteral("FILE"));
        // Unit system 2 gives the box in mm, so a box written in metres and one written in mm can
        // be compared in the same form.
        const dzBox box = n->box(dzUnitSystem(2));
        parts << n->name()
              << QStringLiteral("box(mm)=%1,%2,%3..%4,%5,%6")
                         .arg(shown(box.min[0]), shown(box.min[1]), shown(box.min[2]),
                              shown(box.max[0]), shown(box.max[1]), shown(box.max[2]));
        // The reader accepts one action per nodeset, but each is tested on its own here, so a
        // second one let through by mistake would show up in the line.
        if (n->isFixed())
            parts << QStringLiteral("fixed");
        if (n->displacement())
            parts << QStringLiteral("u=%1,%2,%3")
                             .arg(shown((*n->displacement())[0]), shown((*n->displacement())[1]),
                                  shown((*n->displacement())[2]));
        if (n->pressure())
            parts << QStringLiteral("p=%1").arg(shown(*n->pressure()));
        if (n->force())
            parts << QStringLiteral("F=%1").arg(shown(*n->force()));
        if (n->heatFlux())
            parts << QStringLiteral("q=%1").arg(shown(*n->heatFlux()));
        // Film coefficient and sink are printed together because a file must give both or neither.
        if (n->filmCoefficient())
            parts << QStringLiteral("h=%1 sink=%2")
                             .arg(shown(*n->filmCoefficient()), shown(n->sinkTemperature()));
        if (n->temperature())
            parts << QStringLiteral("T=%1").arg(shown(*n->temperature()));
        if (!n->trajectory().isEmpty())
            parts << QStringLiteral("by ") + n->trajectory();
    } else if (type == QLatin1String("trajectory")) {
        // Of the four readers, only this one is handed the token: it carries the dimension and the
        // unit of the times. A project holds the tokens of its files in its own text.
        const std::optional<dzTrajectory> t = dzTrajectory::read(path, token, &error);
        if (!t)
            return error.replace(path, QStringLiteral("FILE"));
        parts << t->name();
        for (const dzTrajectory::Point &point : t->points())
            parts << QStringLiteral("%1:%2").arg(shown(point.time), shown(point.factor));
    } else {
        const std::optional<dzProject> p = dzProject::read(path, &error);
        if (!p)
            return error.replace(path, QStringLiteral("FILE"));
        // The increment comes before the step time, so "time=10/120" means steps of 10 s up to 120
        // s. Without these keys the line shows 1/1.
        parts << dzProject::analysisName(p->analysis())
              << QStringLiteral("time=%1/%2").arg(shown(p->increment()), shown(p->stepTime()))
              << QStringLiteral("mesh=%1 order=%2")
                         .arg(shown(p->meshSize()))
                         .arg(p->elementOrder());
        if (p->gravity())
            parts << QStringLiteral("g=%1,%2,%3")
                             .arg(shown((*p->gravity())[0]), shown((*p->gravity())[1]),
                                  shown((*p->gravity())[2]));
        if (p->initialTemperature())
            parts << QStringLiteral("T0=%1").arg(shown(*p->initialTemperature()));
        // Folders are cut from the path, leaving the file name to compare. The token follows
        // without a space and adds nothing where the entry has none.
        for (const dzProject::Entry &entry : p->entries())
            parts << QStringLiteral("%1:%2%3").arg(entry.type, QFileInfo(entry.path).fileName(),
                                                   entry.unitToken);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the slots in the order declared here and calls reads() once for each row of
// reads_data().
class tst_ObjectFiles : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void missingFile();
    void readsPipe();
};

void tst_ObjectFiles::reads_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    // Bytes rather than a QString, so that a row can hold content that is not valid UTF-8.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");

    // Materials.
    QTest::newRow("material: steel in its usual units")
            << "material"
            << "steel.mat"
            << QByteArray("# structural steel\nname = S235\nE = 210 GPa\nnu = 0.3\ndensity = 7.85 "
                          "g/cm^3\n"
                          "expansion = 1.2e-5 1/K\nconductivity = 50 W/(m*K)\nspecific heat = 460 "
                          "J/(kg*K)\n")
            << ""
            << "S235 E=2.1e+11 nu=0.3 rho=7850 alpha=1.2e-05 k=50 c=460";
    // With no name key the material takes the file's name without its suffix. The long spellings
    // of E and nu are accepted as well, and 70000 MPa becomes 7e+10 Pa.
    QTest::newRow("material: named after its file")
            << "material"
            << "alu.mat" << QByteArray("elastic modulus = 70000 MPa\npoisson's ratio = 0.33\n")
            << ""
            << "alu E=7e+10 nu=0.33";
    // A file holding CalculiX cards is kept as an include. Its numbers carry no units, which is
    // why the expected line lists the properties without values.
    QTest::newRow("material: include taken as it is")
            << "material"
            << "inc.mat"
            << QByteArray("** from a CalculiX deck\n*MATERIAL, NAME=Steel\n*ELASTIC\n210000, "
                          "0.3\n*DENSITY\n7.85e-9\n")
            << ""
            << "Steel include E rho";
    // Read whole however large it is up to the limit of 4 MiB, and refused beyond it.
    const QByteArray comments = QByteArray("# ").append(QByteArray(125, 'c')).append('\n');
    // A comment line is 2 + 125 + 1 = 128 bytes, so 4 * 8192 lines make exactly 4194304. One line
    // fewer leaves 128 bytes of room, of which the two values take 21; they are found only if the
    // file is read to its end.
    QTest::newRow("material: its values after 4 MiB of comments less one line")
            << "material"
            << "long.mat" << comments.repeated(4 * 8192 - 1).append("E = 70 GPa\nnu = 0.33\n") << ""
            << "long E=7e+10 nu=0.33";
    // The full 4194304 bytes of comments plus one line feed, the smallest size that must be
    // refused.
    QTest::newRow("material: one byte over 4 MiB")
            << "material"
            << "long.mat" << comments.repeated(4 * 8192).append('\n') << ""
            << "FILE: is larger than 4194304 bytes";
    // A missing key belongs to no line, so the error names the file alone. Faults found in a given
    // line carry its number.
    QTest::newRow("material: E without nu") << "material"
                                            << "e.mat" << QByteArray("E = 210 GPa\n") << ""
                                            << "FILE: E and nu go together: nu is missing";
    QTest::newRow("material: unit of another quantity")
            << "material"
            << "m.mat" << QByteArray("E = 210 GPa\nnu = 0.3\ndensity = 7850 kg/m^2\n") << ""
            << "FILE:3: density: \"kg/m^2\" is not the unit of a density (kg/m^3, t/mm^3, g/cm^3)";
    // The empty first line is counted, so the number in the error matches what an editor shows.
    QTest::newRow("material: missing unit")
            << "material"
            << "m.mat" << QByteArray("\nE = 210000\n") << ""
            << "FILE:2: E: a unit is missing: a stress (Pa, MPa, GPa, psi) is expected";
    // The upper limit itself is refused: 0.5 means an incompressible material, for which the bulk
    // modulus E / (3 (1 - 2 nu)) divides by zero.
    QTest::newRow("material: Poisson's ratio out of range")
            << "material"
            << "m.mat" << QByteArray("E = 1 GPa\nnu = 0.5\n") << ""
            << "FILE:2: Poisson's ratio must lie between -1 and 0.5";
    QTest::newRow("material: unknown key")
            << "material"
            << "m.mat" << QByteArray("E = 1 GPa\nnu = 0.3\nyield = 235 MPa\n") << ""
            << "FILE:3: \"yield\" is not a material property: name, E, nu, density, expansion, "
               "conductivity or specific heat";
    // The second of the two lines is the one reported. The check comes before the one for a
    // missing nu, which this file would fail too.
    QTest::newRow("material: a key twice") << "material"
                                           << "m.mat" << QByteArray("E = 1 GPa\nE = 2 GPa\n") << ""
                                           << "FILE:2: \"E\" is given twice";
    QTest::newRow("material: no key = value")
            << "material"
            << "m.mat" << QByteArray("E 210 GPa\n") << ""
            << "FILE:1: \"key = value\" is expected, not \"E 210 GPa\"";
    // The name goes into a CalculiX card, where a comma separates parameters, so the space and the
    // comma are refused here.
    QTest::newRow("material: name the deck cannot carry")
            << "material"
            << "m.mat" << QByteArray("name = S 235,x\nE = 1 GPa\nnu = 0.3\n") << ""
            << "FILE:1: \"S 235,x\" is not a material name: a letter, then letters, digits, \"_\" "
               "or \"-\"";
    // The error points at the card's own line, the fourth, not at its data. The cards before it
    // are valid, so the unknown one is the sole reason for the refusal.
    QTest::newRow("material: include with a card not taken yet")
            << "material"
            << "p.mat" << QByteArray("*MATERIAL, NAME=S\n*ELASTIC\n210000, .3\n*PLASTIC\n235, 0\n")
            << ""
            << "FILE:4: *PLASTIC is not taken in a material file yet: *ELASTIC, *DENSITY, "
               "*EXPANSION, *CONDUCTIVITY and *SPECIFIC HEAT are";
    QTest::newRow("material: include with a step")
            << "material"
            << "s.mat" << QByteArray("*MATERIAL, NAME=S\n*ELASTIC\n1, .3\n*STEP\n") << ""
            << "FILE:4: *STEP is not taken in a material file yet: *ELASTIC, *DENSITY, *EXPANSION, "
               "*CONDUCTIVITY and *SPECIFIC HEAT are";
    // Unlike a key = value file, an include does not fall back on the file's name, here "n".
    QTest::newRow("material: include without a name")
            << "material"
            << "n.mat" << QByteArray("*MATERIAL\n*ELASTIC\n1, .3\n") << ""
            << "FILE:1: *MATERIAL needs NAME= with a letter, then letters, digits, \"_\" or \"-\"";
    // The byte 0xff cannot occur in UTF-8. The whole file is refused without a line number.
    QTest::newRow("material: not UTF-8") << "material"
                                         << "b.mat" << QByteArray("E = 1 GPa\xff\n") << ""
                                         << "FILE: is not a UTF-8 text file";

    // Nodesets.
    QTest::newRow("nodeset: fixed face")
            << "nodeset"
            << "clamp.nset" << QByteArray("box = 0 0 0 0 10 10\nfixed = yes\n") << ""
            << "clamp box(mm)=0,0,0..0,10,10 fixed";
    // The unit after the six numbers applies to all of them: 0.1 m gives 100 mm. The displacement
    // holds y at zero and leaves x and z free, and "free" must survive as different from 0.
    QTest::newRow("nodeset: box in metres, roller")
            << "nodeset"
            << "roller.nset"
            << QByteArray(
                       "name = Roller\nbox = 0 0 0 0.1 0 0.01 m\ndisplacement = free 0 free mm\n")
            << ""
            << "Roller box(mm)=0,0,0..100,0,10 u=free,0,free";
    // The nodeset keeps just the name of the trajectory; no such file exists in this test, and
    // reading succeeds without it.
    QTest::newRow("nodeset: pressure scaled by a trajectory")
            << "nodeset"
            << "p.nset"
            << QByteArray("box = 0 0 10 100 10 10\npressure = 2 MPa\ntrajectory = ramp\n") << ""
            << "p box(mm)=0,0,10..100,10,10 p=2e+06 by ramp";
    QTest::newRow("nodeset: total force")
            << "nodeset"
            << "f.nset" << QByteArray("box = 95 0 10 100 10 10\nforce = 0.1 kN\n") << ""
            << "f box(mm)=95,0,10..100,10,10 F=100";
    // Temperatures are converted with their offset, 20 + 273.15 = 293.15 K, while the film
    // coefficient per kelvin is taken as it is.
    QTest::newRow("nodeset: film with its sink")
            << "nodeset"
            << "air.nset"
            << QByteArray("box = 0 0 0 100 10 10\nfilm = 25 W/(m^2*K)\nsink temperature = 20 C\n")
            << ""
            << "air box(mm)=0,0,0..100,10,10 h=25 sink=293.15";
    // Fahrenheit needs both offset and factor: (212 - 32) * 5 / 9 + 273.15 = 373.15 K.
    QTest::newRow("nodeset: temperature")
            << "nodeset"
            << "hot.nset" << QByteArray("box = 0 0 0 0 10 10\ntemperature = 212 F\n") << ""
            << "hot box(mm)=0,0,0..0,10,10 T=373.15";
    // Both prefixes count: 1e-3 W over 1e-6 m^2 is 1000 W/m^2.
    QTest::newRow("nodeset: heat flux")
            << "nodeset"
            << "q.nset" << QByteArray("box = 0 0 0 0 10 10\nheat flux = 1 mW/mm^2\n") << ""
            << "q box(mm)=0,0,0..0,10,10 q=1000";
    QTest::newRow("nodeset: no box") << "nodeset"
                                     << "n.nset" << QByteArray("fixed = yes\n") << ""
                                     << "FILE: the faces are missing: \"box = xmin ymin zmin xmax "
                                        "ymax zmax\" selects those inside it";
    QTest::newRow("nodeset: box of five numbers")
            << "nodeset"
            << "n.nset" << QByteArray("fixed = yes\nbox = 0 0 0 1 1\n") << ""
            << "FILE:2: box: 6 numbers are expected, not \"0 0 0 1 1\" (xmin ymin zmin xmax ymax "
               "zmax, then an optional length unit)";
    // Here xmin = 1 lies above xmax = 0. Equal limits are allowed, as the rows with a flat box
    // show, since that is how a plane face is selected.
    QTest::newRow("nodeset: box turned inside out")
            << "nodeset"
            << "n.nset" << QByteArray("box = 1 0 0 0 1 1\nfixed = yes\n") << ""
            << "FILE:1: box: a minimum is above its maximum";
    QTest::newRow("nodeset: box in a unit that is no length")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1 s\nfixed = yes\n") << ""
            << "FILE:1: box: \"s\" is not the unit of a length (m, mm, in)";
    QTest::newRow("nodeset: nothing acts")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\n") << ""
            << "FILE: nothing acts on the faces: fixed, displacement, pressure, force, heat flux, "
               "film or temperature";
    // Each line is valid by itself and only the pair is not, so the error names no line.
    QTest::newRow("nodeset: two actions")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\nfixed = yes\npressure = 1 MPa\n") << ""
            << "FILE: one thing acts on a nodeset's faces; select the same faces in a second "
               "nodeset for another";
    // Such a displacement would hold nothing, so it is refused instead of being accepted as an
    // action without effect.
    QTest::newRow("nodeset: every component free")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\ndisplacement = free free free mm\n") << ""
            << "FILE:2: displacement: every component is free";
    QTest::newRow("nodeset: a component neither value nor free")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\ndisplacement = 0 loose 0 mm\n") << ""
            << "FILE:2: displacement: \"loose\" is not a number or \"free\" (x y z, each a value "
               "or \"free\", then a length unit)";
    QTest::newRow("nodeset: film without sink")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\nfilm = 25 W/(m^2*K)\n") << ""
            << "FILE: a film needs its sink temperature and the other way round";
    // -300 + 273.15 = -26.85 K. The message repeats the value and unit as written, not the
    // converted one.
    QTest::newRow("nodeset: temperature below absolute zero")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\ntemperature = -300 C\n") << ""
            << "FILE:2: temperature: -300 C is below absolute zero";
    // A trajectory multiplies a value over time, and "fixed" supplies no number to multiply.
    QTest::newRow("nodeset: trajectory on fixed")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\nfixed = yes\ntrajectory = ramp\n") << ""
            << "FILE: a trajectory scales a value; fixed has none that it could scale";
    QTest::newRow("nodeset: unknown key")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\nmoment = 5 N*m\n") << ""
            << "FILE:2: \"moment\" is not a nodeset key: name, box, fixed, displacement, pressure, "
               "force, heat flux, film, sink temperature, temperature or trajectory";
    QTest::newRow("nodeset: fixed with another word")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\nfixed = x\n") << ""
            << "FILE:2: fixed: \"yes\" is expected; a displacement of some components is "
               "\"displacement = 0 free free mm\"";

    // Trajectories.
    QTest::newRow("trajectory: ramp in seconds")
            << "trajectory"
            << "ramp.trj" << QByteArray("# time factor\n0 0\n0.5 1\n1 1\n") << "(1,2)"
            << "ramp 0:0 0.5:1 1:1";
    // The file gives no units, so the token decides: times in system 3 are milliseconds, and 500
    // becomes 0.5 s. Factors are pure numbers and stay unchanged.
    QTest::newRow("trajectory: times in milliseconds of system 3")
            << "trajectory"
            << "ms.trj" << QByteArray("0 0\n500 1\n") << "(1,3)"
            << "ms 0:0 0.5:1";
    // The points are valid, so the dimension 3 in the token is what gets refused.
    QTest::newRow("trajectory: moving load") << "trajectory"
                                             << "m.trj" << QByteArray("0 0\n1 1\n") << "(3,2)"
                                             << "FILE: moving loads (3,2) are not supported yet: a "
                                                "trajectory is a time history (1,2)";
    // The third time, 0.5, is below the second, 1. Increasing times give each moment one factor to
    // interpolate.
    QTest::newRow("trajectory: times going back")
            << "trajectory"
            << "b.trj" << QByteArray("0 0\n1 1\n0.5 2\n") << "(1,2)"
            << "FILE:3: the times must start at zero or later and increase";
    QTest::newRow("trajectory: one number")
            << "trajectory"
            << "o.trj" << QByteArray("0 0\n1\n") << "(1,2)"
            << "FILE:2: a time and a factor are expected: 2 numbers are expected, not \"1\"";
    // The first two numbers are taken and the message shows what is left of the line, here the
    // third "0".
    QTest::newRow("trajectory: three numbers")
            << "trajectory"
            << "t.trj" << QByteArray("0 0 0\n") << "(1,2)"
            << "FILE:1: only a time and a factor are expected, not \"0\"";
    QTest::newRow("trajectory: one point") << "trajectory"
                                           << "p.trj" << QByteArray("0 1\n") << "(1,2)"
                                           << "FILE: a trajectory needs two points at least";
    // Two valid points are given so that the count of points cannot be the cause of the error.
    QTest::newRow("trajectory: no such unit system")
            << "trajectory"
            << "u.trj" << QByteArray("0 1\n1 1\n") << "(1,7)"
            << "FILE: unit system 7 does not exist: 1 (m, kg, s: N, Pa, W, K), 2 (mm, t, s: N, "
               "MPa, mW, K), 3 (mm, kg, ms: kN, GPa, kW, K) or 4 (in, lbf·s²/in, s: lbf, psi, "
               "lbf·in/s, °F)";

    // Projects.
    QTest::newRow("project: every setting and file")
            << "project"
            << "job.project"
            << QByteArray("analysis = transient heat\nstep time = 2 min\nincrement = 10 s\nmesh "
                          "size = 4 mm\n"
                          "element order = 1\ninitial temperature = 20 C\ngeometry = \"my "
                          "part.step\" (3,2)\n"
                          "material = steel.mat\nnodeset = a.nset\nnodeset = b.nset\ntrajectory = "
                          "r.trj (1,2)\n")
            << ""
            << "transient heat time=10/120 mesh=0.004 order=1 T0=293.15 geometry:my part.step(3,2) "
               "material:steel.mat nodeset:a.nset nodeset:b.nset trajectory:r.trj(1,2)";
    // One key is enough for a project. The rest shows the defaults: static, increment and step
    // time of 1 s, element order 2, and a mesh size of 0 when none is given.
    QTest::newRow("project: defaults and gravity")
            << "project"
            << "g.project" << QByteArray("gravity = 0 0 -9.81 m/s^2\n") << ""
            << "static time=1/1 mesh=0 order=2 g=0,0,-9.81";
    QTest::newRow("project: analysis not supported yet")
            << "project"
            << "p.project" << QByteArray("analysis = frequency\n") << ""
            << "FILE:1: analysis: \"frequency\" is not static, steady heat or transient heat "
               "(frequencies, contact, coupled and nonlinear analyses are not supported yet)";
    // STEP coordinates need a system to be expressed in, so a geometry must state one. The next
    // row is the reverse: a material file has its own units and may not have a token.
    QTest::newRow("project: geometry without unit system")
            << "project"
            << "p.project" << QByteArray("analysis = static\ngeometry = part.step\n") << ""
            << "FILE:2: geometry: a unit system such as (3,2) is required";
    QTest::newRow("project: material with a unit system")
            << "project"
            << "p.project" << QByteArray("material = steel.mat (3,2)\n") << ""
            << "FILE:1: material: takes no unit system";
    QTest::newRow("project: element order 3")
            << "project"
            << "p.project" << QByteArray("element order = 3\n") << ""
            << "FILE:1: element order: a whole number from 1 to 2 is expected";
    // The two values are compared after the whole file is read, since either may come first or be
    // a default, so the error carries no line. Equal values pass, as the defaults do.
    QTest::newRow("project: increment longer than the step")
            << "project"
            << "p.project" << QByteArray("step time = 1 s\nincrement = 2 s\n") << ""
            << "FILE: the increment is longer than the step time";
    QTest::newRow("project: negative step time")
            << "project"
            << "p.project" << QByteArray("step time = -1 s\n") << ""
            << "FILE:1: step time must be greater than zero";
    // A zero vector has no direction for gravity to act in. Leaving the key out is the way to have
    // none.
    QTest::newRow("project: zero gravity")
            << "project"
            << "p.project" << QByteArray("gravity = 0 0 0 m/s^2\n") << ""
            << "FILE:1: gravity: the vector is zero";
    QTest::newRow("project: unknown key")
            << "project"
            << "p.project" << QByteArray("solver = spooles\n") << ""
            << "FILE:1: \"solver\" is not a project key: analysis, step time, increment, mesh "
               "size, mesh minimum, element order, gravity, initial temperature, output frequency, "
               "geometry, material, nodeset or trajectory";
    // Keys are compared without regard to case, yet the message quotes the spelling of the second
    // line. Nodesets may be listed repeatedly, as the row with every setting does, but a project
    // has one geometry.
    QTest::newRow("project: two geometries")
            << "project"
            << "p.project" << QByteArray("geometry = a.step (3,2)\nGeometry = b.step (3,2)\n") << ""
            << "FILE:2: \"Geometry\" is given twice";
    QTest::newRow("nodeset: a load twice")
            << "nodeset"
            << "n.nset" << QByteArray("box = 0 0 0 1 1 1\npressure = 1 MPa\npressure = 2 MPa\n")
            << ""
            << "FILE:3: \"pressure\" is given twice";
    // Two empty lines come first, so this also checks that the number reported is that of the line
    // in the file, 3.
    QTest::newRow("project: a value missing") << "project"
                                              << "p.project" << QByteArray("\n\nanalysis =\n") << ""
                                              << "FILE:3: a value is missing after \"analysis =\"";
}

void tst_ObjectFiles::reads()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, token);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The row's file name matters, because materials, nodesets and trajectories without a name of
    // their own are named after it.
    const QString path = dir.filePath(name);
    QVERIFY(writeText(path, text));
    QCOMPARE(readBack(type, path, token), expected);
}

void tst_ObjectFiles::missingFile()
{
    QString error;
    QVERIFY(!dzMaterial::read(QStringLiteral("/nonexistent/steel.mat"), &error));
    // The end of the message depends on the reason for the failure, so just the path and the fixed
    // words before it are compared.
    QVERIFY2(error.startsWith(QLatin1String("/nonexistent/steel.mat: cannot be read: ")),
             qPrintable(error));
}

void tst_ObjectFiles::readsPipe()
{
    // A file without a size, such as a named pipe, is read to its end, in as many pieces as
    // that takes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("piped"));
    // A named pipe reports no size, so a reader that trusts the size would see an empty file. The
    // mode 0600 lets the test's own user open both ends.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // 10000 lines of 29 bytes make 290000 bytes, far more than the 64 KiB a Linux pipe holds by
    // default. One read cannot fetch them all, and the one setting stands at the very end.
    const QByteArray text =
            QByteArray("# a comment line of the pipe\n").repeated(10000).append("last = 1\n");
    // Opening a pipe for writing waits for a reader and the other way round, so both ends in one
    // thread would block forever. The lambda uses path and text by reference, which is valid
    // because the thread is joined before they go out of scope. Its QFile closes on return, which
    // gives the reader its end of file.
    std::thread writer([&] {
        QFile pipe(path);
        if (pipe.open(QIODevice::WriteOnly))
            pipe.write(text);
    });
    QString error;
    const std::optional<dzKeyValueFile> read = dzKeyValueFile::read(path, true, &error);
    // Must come before the checks: a failed QVERIFY2 returns from the slot, and destroying a
    // thread that is still joinable ends the whole program.
    writer.join();
    QVERIFY2(read, qPrintable(error));
    // Comment lines are left out of the result but still counted, so the single setting left has
    // the number 10001.
    QCOMPARE(read->lines().size(), 1);
    QCOMPARE(read->lines().first().number, 10001);
    QCOMPARE(read->lines().first().value, QStringLiteral("1"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_ObjectFiles)
#include "tst_objectfiles.moc"
