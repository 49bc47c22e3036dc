// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzMeshConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

struct Element
{
    int id = 0;
    QVector<int> nodes;
};

struct FaceKey
{
    std::array<int, 3> corners;
    bool operator==(const FaceKey &other) const { return corners == other.corners; }
};

struct FaceKeyHash
{
    size_t operator()(const FaceKey &key) const
    {
        size_t h = 0;
        for (int corner : key.corners)
            h = h * 1000003u ^ std::hash<int>()(corner);
        return h;
    }
};

FaceKey faceKey(int a, int b, int c)
{
    FaceKey key {{a, b, c}};
    std::sort(key.corners.begin(), key.corners.end());
    return key;
}

// Nodes per element of the types gmsh writes for tetrahedral meshes and their surfaces; 0 for a
// type that is neither.
int volumeNodes(const QByteArray &type)
{
    if (type == "C3D4")
        return 4;
    if (type == "C3D10")
        return 10;
    return 0;
}

int triangleNodes(const QByteArray &type)
{
    static const QList<QByteArray> linear = {"CPS3", "CPE3", "S3", "M3D3", "STRI3", "CAX3"};
    static const QList<QByteArray> quadratic = {"CPS6", "CPE6", "S6", "M3D6", "STRI65", "CAX6"};
    if (linear.contains(type))
        return 3;
    if (quadratic.contains(type))
        return 6;
    return 0;
}

QByteArray keywordValue(const QByteArray &line, const QByteArray &key)
{
    for (const QByteArray &part : line.split(',')) {
        const int equals = part.indexOf('=');
        if (equals > 0 && part.left(equals).trimmed().toUpper() == key)
            return part.mid(equals + 1).trimmed();
    }
    return QByteArray();
}

void writeIds(QByteArray *out, const QVector<int> &ids)
{
    for (int i = 0; i < ids.size(); ++i) {
        out->append(QByteArray::number(ids.at(i)));
        out->append(i + 1 == ids.size() || i % 16 == 15 ? "\n" : ", ");
    }
}

} // namespace

bool dzMeshConverter::convert(const QString &gmshFile, const QString &meshFile)
{
    m_summary = Summary();
    m_error.clear();
    QFile in(gmshFile);
    if (!in.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(gmshFile, in.errorString());
        return false;
    }

    QByteArray nodeText;
    QVector<int> nodeIds;
    double low[3], high[3];
    std::fill(low, low + 3, std::numeric_limits<double>::max());
    std::fill(high, high + 3, std::numeric_limits<double>::lowest());
    QVector<Element> volumes;
    QByteArray volumeType;
    std::unordered_map<int, QVector<int>> triangles; // gmsh's surface elements by number
    QVector<QPair<QString, QVector<int>>> sets; // physical groups: name, element numbers

    enum class Block { None, Node, Volume, Triangle, Skip, Set };
    Block block = Block::None;
    int perElement = 0;
    Element pending;
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith("**"))
            continue;
        if (line.startsWith('*')) {
            const QByteArray keyword = line.split(',').first().trimmed().toUpper();
            block = Block::None;
            if (keyword == "*NODE") {
                block = Block::Node;
            } else if (keyword == "*ELEMENT") {
                const QByteArray type = keywordValue(line, "TYPE").toUpper();
                if ((perElement = volumeNodes(type)) > 0) {
                    if (!volumeType.isEmpty() && volumeType != type) {
                        m_error = QStringLiteral("%1:%2: %3 elements beside %4; one element "
                                                 "order for the whole mesh")
                                          .arg(gmshFile)
                                          .arg(lineNumber)
                                          .arg(QString::fromLatin1(type),
                                               QString::fromLatin1(volumeType));
                        return false;
                    }
                    volumeType = type;
                    block = Block::Volume;
                } else if ((perElement = triangleNodes(type)) > 0) {
                    block = Block::Triangle;
                } else if (type.startsWith("C3D")) {
                    m_error = QStringLiteral("%1:%2: %3 elements; only tetrahedra (C3D4, C3D10) "
                                             "are converted")
                                      .arg(gmshFile)
                                      .arg(lineNumber)
                                      .arg(QString::fromLatin1(type));
                    return false;
                } else {
                    block = Block::Skip; // lines and points of physical curves
                }
                pending = Element();
            } else if (keyword == "*ELSET") {
                sets.append({QString::fromLatin1(keywordValue(line, "ELSET")).toUpper(), {}});
                block = Block::Set;
            }
            continue;
        }
        switch (block) {
        case Block::Node: {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() < 4) {
                m_error = QStringLiteral("%1:%2: a node needs a number and three coordinates")
                                  .arg(gmshFile)
                                  .arg(lineNumber);
                return false;
            }
            for (int axis = 0; axis < 3; ++axis) {
                const double value = fields.at(axis + 1).trimmed().toDouble();
                low[axis] = std::min(low[axis], value);
                high[axis] = std::max(high[axis], value);
            }
            nodeText.append(line).append('\n');
            nodeIds.append(fields.first().trimmed().toInt());
            ++m_summary.nodes;
            break;
        }
        case Block::Volume:
        case Block::Triangle:
            // An element may go on over continuation lines, each ending in a comma.
            for (const QByteArray &field : line.split(',')) {
                if (field.trimmed().isEmpty())
                    continue;
                const int value = field.trimmed().toInt();
                if (pending.id == 0)
                    pending.id = value;
                else
                    pending.nodes.append(value);
            }
            if (pending.nodes.size() >= perElement) {
                if (block == Block::Volume)
                    volumes.append(pending);
                else
                    triangles[pending.id] = pending.nodes;
                pending = Element();
            }
            break;
        case Block::Set:
            for (const QByteArray &field : line.split(',')) {
                if (!field.trimmed().isEmpty())
                    sets.last().second.append(field.trimmed().toInt());
            }
            break;
        case Block::None:
        case Block::Skip:
            break;
        }
    }
    if (volumes.isEmpty()) {
        m_error = QStringLiteral("%1: no tetrahedra; the geometry holds no meshed volume")
                          .arg(gmshFile);
        return false;
    }

    // Physical surfaces are the sets of surface elements; the volume sets are EALL.
    struct Surface
    {
        QString name;
        QVector<int> nodes;
        QVector<QPair<int, int>> faces; // element, face 1..4
        int triangles = 0;
    };
    QVector<Surface> surfaces;
    std::unordered_map<FaceKey, QVector<int>, FaceKeyHash> wanted; // face → surfaces
    for (const auto &set : sets) {
        if (set.second.isEmpty() || triangles.find(set.second.first()) == triangles.end())
            continue;
        Surface surface;
        surface.name = set.first;
        for (int id : set.second) {
            const auto triangle = triangles.find(id);
            if (triangle == triangles.end())
                continue;
            const QVector<int> &nodes = triangle->second;
            surface.nodes += nodes;
            QVector<int> &owners = wanted[faceKey(nodes.at(0), nodes.at(1), nodes.at(2))];
            if (!owners.contains(surfaces.size()))
                owners.append(surfaces.size());
            ++surface.triangles;
        }
        std::sort(surface.nodes.begin(), surface.nodes.end());
        surface.nodes.erase(std::unique(surface.nodes.begin(), surface.nodes.end()),
                            surface.nodes.end());
        surfaces.append(surface);
    }
    // ccx's faces of a tetrahedron, by its corner nodes.
    static const int faceCorners[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    for (const Element &element : volumes) {
        for (int face = 0; face < 4; ++face) {
            const auto found = wanted.find(faceKey(element.nodes.at(faceCorners[face][0]),
                                                   element.nodes.at(faceCorners[face][1]),
                                                   element.nodes.at(faceCorners[face][2])));
            if (found == wanted.end())
                continue;
            for (int index : found->second)
                surfaces[index].faces.append({element.id, face + 1});
            // A face between two bonded solids belongs to the first that has it.
            wanted.erase(found);
        }
    }
    for (const Surface &surface : surfaces) {
        if (surface.faces.size() < surface.triangles) {
            m_error = QStringLiteral("%1: surface %2: %3 of its %4 triangles are no face of a "
                                     "tetrahedron")
                              .arg(gmshFile, surface.name)
                              .arg(surface.triangles - surface.faces.size())
                              .arg(surface.triangles);
            return false;
        }
    }

    QByteArray out;
    out.reserve(nodeText.size() * 2);
    // The export's name, not its path: it was made in a scratch folder that is gone after the
    // run, and the same deck gives the same file; no character of it can end the comment.
    QByteArray exportName = QFileInfo(gmshFile).fileName().toUtf8();
    for (char &c : exportName) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    out.append("** The mesh of gmsh's export ").append(exportName).append("\n*NODE\n");
    out.append(nodeText);
    out.append("*ELEMENT, TYPE=").append(volumeType).append(", ELSET=EALL\n");
    for (const Element &element : volumes) {
        out.append(QByteArray::number(element.id));
        for (int node : element.nodes)
            out.append(", ").append(QByteArray::number(node));
        out.append('\n');
    }
    out.append("*NSET, NSET=NALL\n");
    writeIds(&out, nodeIds);
    for (const Surface &surface : surfaces) {
        out.append("*NSET, NSET=").append(surface.name.toUtf8()).append('\n');
        writeIds(&out, surface.nodes);
        out.append("*SURFACE, NAME=").append(surface.name.toUtf8()).append("_F, TYPE=ELEMENT\n");
        for (const auto &face : surface.faces) {
            out.append(QByteArray::number(face.first))
                    .append(", S")
                    .append(QByteArray::number(face.second))
                    .append('\n');
        }
        m_summary.surfaceFaces.insert(surface.name, surface.faces.size());
    }
    // Written where the run's scratch folder is, and moved into place with the results: no
    // need for a synchronised save.
    QFile file(meshFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.flush()) {
        m_error = QStringLiteral("%1: %2").arg(meshFile, file.errorString());
        file.remove();
        return false;
    }
    m_summary.elements = volumes.size();
    m_summary.elementType = QString::fromLatin1(volumeType);
    double square = 0;
    for (int axis = 0; axis < 3; ++axis)
        square += (high[axis] - low[axis]) * (high[axis] - low[axis]);
    m_summary.size = std::sqrt(square);
    return true;
}
