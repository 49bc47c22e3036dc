// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzGeometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace {

const int kGmshTimeoutMs = 120 * 1000;

// What gmsh said of a file, kept while the file is the same one with the same content: an undo
// and redo of an open, a project opened again or a second session read it once, not each time
// (a gmsh run is some tenths of a second). The key holds everything a change of the file changes.
QByteArray cacheKey(const QString &path, int system, const QString &gmshProgram)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QFile::encodeName(path) + '\0' + QByteArray::number(system) + '\0' + gmshProgram.toUtf8()
            + '\0' + QByteArray::number(qulonglong(st.st_dev)) + ':'
            + QByteArray::number(qulonglong(st.st_ino)) + ':'
            + QByteArray::number(qlonglong(st.st_size)) + ':'
            + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':'
            + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.'
            + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
}

struct dzGeometryCache
{
    QMutex mutex;
    QHash<QByteArray, dzGeometry> entries;
};

dzGeometryCache &geometryCache()
{
    static dzGeometryCache cache;
    return cache;
}

const int kCachedGeometries = 32;
// OpenCASCADE widens every box it gives by its confusion tolerance, in the target unit.
const double kPadding = 1e-7;

// Prints, into the file "description", the counts, then each solid with its faces, then each
// face with its box and area, after the load lines have bonded the solids.
const char kDescribe[] = R"(vs() = Volume{:};
ss() = Surface{:};
cs() = Curve{:};
Printf("counts %g %g %g", #vs(), #ss(), #cs()) > "description";
For i In {0:#vs()-1}
  bb() = BoundingBox Volume{vs(i)};
  Printf("solid %g %.17g %.17g %.17g %.17g %.17g %.17g", vs(i), bb(0), bb(1), bb(2), bb(3), bb(4), bb(5)) >> "description";
  bs() = Boundary{ Volume{vs(i)}; };
  For j In {0:#bs()-1}
    Printf("bounds %g %g", vs(i), Fabs(bs(j))) >> "description";
  EndFor
EndFor
For i In {0:#ss()-1}
  bb() = BoundingBox Surface{ss(i)};
  area = Mass Surface{ss(i)};
  Printf("face %g %.17g %.17g %.17g %.17g %.17g %.17g %.17g", ss(i), bb(0), bb(1), bb(2), bb(3), bb(4), bb(5), area) >> "description";
EndFor
Exit;
)";

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

bool dzBox::contains(const dzBox &other, double tolerance) const
{
    for (int i = 0; i < 3; ++i) {
        if (other.min[i] < min[i] - tolerance || other.max[i] > max[i] + tolerance)
            return false;
    }
    return true;
}

dzBox dzBox::widened(double by) const
{
    dzBox box = *this;
    for (int i = 0; i < 3; ++i) {
        box.min[i] -= by;
        box.max[i] += by;
    }
    return box;
}

double dzBox::diagonal() const
{
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (max[i] - min[i]) * (max[i] - min[i]);
    return std::sqrt(sum);
}

bool dzGeometry::parseUnitToken(const QString &token, int *dimension, int *system, QString *error)
{
    static const QRegularExpression form(QStringLiteral("^\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)$"));
    const QRegularExpressionMatch match = form.match(token.trimmed());
    if (!match.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not a unit system such as (3,2)").arg(token);
        return false;
    }
    *dimension = match.captured(1).toInt();
    *system = match.captured(2).toInt();
    if (!dzUnitSystem::isValidIndex(*system)) {
        *error = QStringLiteral("unit system %1 does not exist: 1 (%2), 2 (%3), 3 (%4) or 4 (%5)")
                         .arg(match.captured(2), dzUnitSystem(1).description(),
                              dzUnitSystem(2).description(), dzUnitSystem(3).description(),
                              dzUnitSystem(4).description());
        return false;
    }
    return true;
}

std::optional<dzGeometry> dzGeometry::read(const QString &path, const QString &unitToken,
                                           QString *error, const QString &gmshProgram)
{
    int dimension = 0;
    int system = 0;
    if (!parseUnitToken(unitToken, &dimension, &system, error)) {
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return std::nullopt;
    }
    if (dimension == 1 || dimension == 2) {
        *error = QStringLiteral("%1: %2D models are not supported yet (they need beam sections or "
                                "plane stress, plane strain or axisymmetric data): open it as "
                                "(3,%3)")
                         .arg(path)
                         .arg(dimension)
                         .arg(system);
        return std::nullopt;
    }
    if (dimension != 3) {
        *error = QStringLiteral("%1: the dimension of (%2,%3) must be 3")
                         .arg(path)
                         .arg(dimension)
                         .arg(system);
        return std::nullopt;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix != QLatin1String("stp") && suffix != QLatin1String("step")) {
        *error = QStringLiteral("%1: a geometry is a STEP file (.stp or .step)").arg(path);
        return std::nullopt;
    }
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("%1: cannot be read").arg(path);
        return std::nullopt;
    }

    const QByteArray key = cacheKey(info.absoluteFilePath(), system, gmshProgram);
    dzGeometryCache &cache = geometryCache();
    if (!key.isEmpty()) {
        QMutexLocker lock(&cache.mutex);
        const auto cached = cache.entries.constFind(key);
        if (cached != cache.entries.constEnd())
            return *cached;
    }

    dzGeometry geometry;
    geometry.m_path = info.absoluteFilePath();
    geometry.m_units = dzUnitSystem(system);

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("%1: no scratch folder for gmsh: %2")
                         .arg(path, scratch.errorString());
        return std::nullopt;
    }
    QFile script(scratch.filePath(QStringLiteral("describe.geo")));
    if (!script.open(QIODevice::WriteOnly)
        || script.write((geometry.gmshLoadLines() + QString::fromUtf8(kDescribe)).toUtf8()) < 0
        || !script.flush()) {
        *error = QStringLiteral("%1: the gmsh script cannot be written: %2")
                         .arg(path, script.errorString());
        return std::nullopt;
    }
    script.close();

    QProcess gmsh;
    gmsh.setWorkingDirectory(scratch.path());
    gmsh.start(gmshProgram,
               {QStringLiteral("-0"), QStringLiteral("-v"), QStringLiteral("1"),
                QStringLiteral("-nopopup"), script.fileName()});
    if (!gmsh.waitForStarted()) {
        *error = QStringLiteral("%1: %2 cannot be run: %3")
                         .arg(path, gmshProgram, gmsh.errorString());
        return std::nullopt;
    }
    gmsh.closeWriteChannel();
    if (!gmsh.waitForFinished(kGmshTimeoutMs)) {
        gmsh.kill();
        gmsh.waitForFinished();
        *error = QStringLiteral("%1: gmsh did not finish reading it within %2 s")
                         .arg(path)
                         .arg(kGmshTimeoutMs / 1000);
        return std::nullopt;
    }
    const QString messages = QString::fromLocal8Bit(gmsh.readAllStandardError())
            + QString::fromLocal8Bit(gmsh.readAllStandardOutput());
    QFile description(scratch.filePath(QStringLiteral("description")));
    const bool described = description.open(QIODevice::ReadOnly);
    const QStringList lines = described
            ? QString::fromUtf8(description.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
            : QStringList();
    // gmsh's first error names the cause ("Could not read file"); the exit status alone does not.
    static const QRegularExpression errorLine(QStringLiteral("Error\\s*:\\s*(.*)"));
    const QRegularExpressionMatch firstError = errorLine.match(messages);
    if (firstError.hasMatch() || gmsh.exitStatus() != QProcess::NormalExit || lines.isEmpty()) {
        *error = QStringLiteral("%1: gmsh cannot read it as a STEP part: %2")
                         .arg(path,
                              firstError.hasMatch()
                                      ? firstError.captured(1).trimmed()
                                      : messages.trimmed().section(QLatin1Char('\n'), -1));
        return std::nullopt;
    }

    QVector<QPair<int, int>> bounds;
    QVector<int> solidTags;
    bool boxSet = false;
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVector<double> values;
        for (int i = 1; i < words.size(); ++i)
            values << QLocale::c().toDouble(words.at(i));
        if (words.first() == QLatin1String("counts") && values.size() == 3) {
            geometry.m_solids = int(values.at(0));
            if (geometry.m_solids == 0) {
                *error = QStringLiteral("%1: holds no solid (%2 faces, %3 curves): only solid "
                                        "parts can be opened as (3,u)")
                                 .arg(path)
                                 .arg(values.at(1))
                                 .arg(values.at(2));
                return std::nullopt;
            }
        } else if (words.first() == QLatin1String("solid") && values.size() == 7) {
            solidTags << int(values.at(0));
            dzBox box;
            for (int i = 0; i < 3; ++i) {
                box.min[i] = values.at(1 + i);
                box.max[i] = values.at(4 + i);
            }
            if (!boxSet) {
                geometry.m_box = box;
                boxSet = true;
            }
            for (int i = 0; i < 3; ++i) {
                geometry.m_box.min[i] = std::min(geometry.m_box.min[i], box.min[i]);
                geometry.m_box.max[i] = std::max(geometry.m_box.max[i], box.max[i]);
            }
        } else if (words.first() == QLatin1String("bounds") && values.size() == 2) {
            bounds << qMakePair(int(values.at(0)), int(values.at(1)));
        } else if (words.first() == QLatin1String("face") && values.size() == 8) {
            Face face;
            face.tag = int(values.at(0));
            for (int i = 0; i < 3; ++i) {
                face.box.min[i] = values.at(1 + i);
                face.box.max[i] = values.at(4 + i);
            }
            face.area = values.at(7);
            geometry.m_faces << face;
        }
    }

    // Bonded solids share faces after Coherence; every solid must reach every other that way.
    if (solidTags.size() > 1) {
        QVector<int> group(solidTags.size());
        for (int i = 0; i < group.size(); ++i)
            group[i] = i;
        const auto root = [&group](int i) {
            while (group.at(i) != i)
                i = group.at(i);
            return i;
        };
        QHash<int, int> faceOwner;
        QVector<bool> touches(solidTags.size(), false);
        for (const auto &bound : bounds) {
            const int solid = solidTags.indexOf(bound.first);
            if (solid < 0)
                continue;
            const auto owner = faceOwner.constFind(bound.second);
            if (owner == faceOwner.constEnd()) {
                faceOwner.insert(bound.second, solid);
                continue;
            }
            touches[solid] = touches[owner.value()] = true;
            group[root(solid)] = root(owner.value());
        }
        for (int i = 0; i < solidTags.size(); ++i) {
            if (!touches.at(i)) {
                *error = QStringLiteral("%1: solid %2 touches no other solid: a part of several "
                                        "solids must be one bonded piece")
                                 .arg(path)
                                 .arg(solidTags.at(i));
                return std::nullopt;
            }
        }
        QSet<int> roots;
        for (int i = 0; i < solidTags.size(); ++i)
            roots.insert(root(i));
        if (roots.size() > 1) {
            *error = QStringLiteral("%1: the solids form %2 pieces that do not touch: a part of "
                                    "several solids must be one bonded piece")
                             .arg(path)
                             .arg(roots.size());
            return std::nullopt;
        }
    }
    if (!key.isEmpty()) {
        QMutexLocker lock(&cache.mutex);
        if (cache.entries.size() >= kCachedGeometries)
            cache.entries.clear();
        cache.entries.insert(key, geometry);
    }
    return geometry;
}

double dzGeometry::tolerance() const
{
    return 1e-5 * m_box.diagonal() + 10 * kPadding;
}

QVector<dzGeometry::Face> dzGeometry::facesInside(const dzBox &box) const
{
    QVector<Face> inside;
    const double by = tolerance();
    for (const Face &face : m_faces) {
        if (box.contains(face.box, by))
            inside << face;
    }
    return inside;
}

QString dzGeometry::description() const
{
    // Six digits hide gmsh's padding of 1e-7; a padded zero is shown as zero.
    const double tolerance = this->tolerance();
    const auto shown = [tolerance](double value) {
        return number(std::fabs(value) < tolerance ? 0.0 : value);
    };
    QStringList extents;
    for (int i = 0; i < 3; ++i)
        extents << QStringLiteral("%1..%2").arg(shown(m_box.min[i] + kPadding),
                                                shown(m_box.max[i] - kPadding));
    return QStringLiteral("%1 %2, %3 faces, box %4 %5")
            .arg(m_solids)
            .arg(m_solids == 1 ? QStringLiteral("solid") : QStringLiteral("solids"))
            .arg(m_faces.size())
            .arg(extents.join(QStringLiteral(" x ")), m_units.lengthUnit());
}

QString dzGeometry::gmshLoadLines() const
{
    return QStringLiteral("SetFactory(\"OpenCASCADE\");\n"
                          "Geometry.OCCTargetUnit = \"%1\";\n"
                          "Merge %2;\n"
                          "// Touching solids are bonded: they share their common faces.\n"
                          "dzSolids() = Volume{:};\n"
                          "If (#dzSolids() > 1)\n"
                          "  Coherence;\n"
                          "EndIf\n")
            .arg(m_units.occTargetUnit(), gmshString(m_path));
}

QString dzGeometry::gmshString(const QString &text)
{
    // gmsh's strings know no escapes; a double quote goes between single quotes instead.
    if (!text.contains(QLatin1Char('"')))
        return QLatin1Char('"') + text + QLatin1Char('"');
    QStringList pieces;
    const QStringList runs = text.split(QLatin1Char('"'));
    for (int i = 0; i < runs.size(); ++i) {
        if (i > 0)
            pieces << QStringLiteral("'\"'");
        if (!runs.at(i).isEmpty())
            pieces << QLatin1Char('"') + runs.at(i) + QLatin1Char('"');
    }
    return QStringLiteral("StrCat(%1)").arg(pieces.join(QStringLiteral(", ")));
}
