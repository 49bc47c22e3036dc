// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzNodalLoads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

using Vector = std::array<double, 3>;

Vector minus(const Vector &a, const Vector &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vector cross(const Vector &a, const Vector &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Vector &a, const Vector &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A set's, surface's or label's name in the deck, which ccx takes in upper case.
QString name(const QByteArray &field)
{
    return QString::fromUtf8(field).toUpper();
}

struct Card
{
    QString keyword; // upper case, without the star
    QHash<QString, QString> parameters; // upper-case keys; values as written
    QVector<QList<QByteArray>> lines; // the data lines, split at commas
    QString where; // file:line of the keyword
};

struct Element
{
    QString type;
    QVector<int> nodes;
};

// A load as the deck states it: on an element set or element (gravity, body flux, or on a face
// given by its number), a surface (face loads with face 0), or a node set or node.
struct Load
{
    enum Kind { Gravity, Pressure, Force, Flux, BodyFlux, Film, Flow } kind = Force;
    QString target;
    int face = 0;
    int dof = 0; // Force: 1..3
    // Gravity: g times its direction; Film: sink temperature, coefficient; otherwise the value
    // in [0]
    Vector values {0, 0, 0};
    QString amplitude;
};

// The loads placed at the nodes, and where they could not be.
struct PlacedLoads
{
    QHash<QString, QVector<int>> sets;
    QHash<int, Vector> forces;
    QHash<int, double> heat;
    QSet<int> unknownForce, unknownHeat;
    bool forceUnknown = false, heatUnknown = false;
};

// ccx's faces of a tetrahedron by their corners, and the midside node between two corners.
const int faceCorners[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};

int midside(int a, int b)
{
    static const int table[4][4] = {{-1, 4, 6, 7}, {4, -1, 5, 8}, {6, 5, -1, 9}, {7, 8, 9, -1}};
    return table[a][b];
}

class Reader
{
public:
    bool readFile(const QString &path, int depth);
    void apply(PlacedLoads *out, const QHash<int, double> &temperatures) const;

    QString error;

private:
    bool fail(const QString &where, const QString &text)
    {
        error = QStringLiteral("%1: %2").arg(where, text);
        return false;
    }
    void take(const Card &card);
    QVector<int> members(const QHash<QString, QVector<int>> &sets, const QString &entry,
                         bool *known) const;
    double amplitudeAt(const QString &name, double time) const;
    const Element *tetrahedron(int id) const;

    QHash<int, Vector> m_nodes;
    QHash<int, Element> m_elements;
    QHash<QString, QVector<int>> m_nodeSets;
    QHash<QString, QVector<int>> m_elementSets;
    QHash<QString, QVector<QPair<QString, int>>> m_surfaces; // element or set, face (0: none)
    QHash<QString, double> m_densities; // by material
    QVector<QPair<QString, QString>> m_sections; // element set, material
    QHash<QString, QVector<QPair<double, double>>> m_amplitudes;
    QVector<Load> m_loads;
    QString m_material;
    int m_steps = 0;
    double m_period = 1;
    bool m_forceUnknown = false, m_heatUnknown = false;
};

bool Reader::readFile(const QString &path, int depth)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(path, file.errorString());
    QVector<Card> cards;
    int lineNumber = 0;
    QByteArray pending; // a data line that goes on after a trailing comma
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith("**"))
            continue;
        if (line.startsWith('*')) {
            Card card;
            const QStringList parts = QString::fromUtf8(line.mid(1)).split(QLatin1Char(','));
            card.keyword = parts.first().trimmed().toUpper();
            for (int i = 1; i < parts.size(); ++i) {
                const QString part = parts.at(i).trimmed();
                const int equals = part.indexOf(QLatin1Char('='));
                card.parameters.insert((equals < 0 ? part : part.left(equals)).trimmed().toUpper(),
                                       equals < 0 ? QString() : part.mid(equals + 1).trimmed());
            }
            card.where = QStringLiteral("%1:%2").arg(path).arg(lineNumber);
            if (card.keyword == QLatin1String("INCLUDE")) {
                for (const Card &done : cards)
                    take(done);
                cards.clear();
                const QString included = card.parameters.value(QStringLiteral("INPUT"));
                if (depth > 8)
                    return fail(card.where, QStringLiteral("includes nested too deeply"));
                if (!readFile(QFileInfo(included).isRelative()
                                      ? QFileInfo(path).dir().filePath(included)
                                      : included,
                              depth + 1))
                    return false;
                continue;
            }
            cards.append(card);
            continue;
        }
        if (cards.isEmpty())
            continue;
        pending += line;
        if (line.endsWith(',') && cards.last().keyword == QLatin1String("ELEMENT"))
            continue;
        QList<QByteArray> fields = pending.split(',');
        for (QByteArray &field : fields)
            field = field.trimmed();
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        pending.clear();
        cards.last().lines.append(fields);
    }
    for (const Card &card : cards)
        take(card);
    return true;
}

// Adds one card's definitions or loads. A load or step that is not worked out here makes its
// kind of load (forces or heat) unknown everywhere.
void Reader::take(const Card &card)
{
    const QString &k = card.keyword;
    const auto parameter = [&](const char *name) {
        return card.parameters.value(QString::fromLatin1(name)).toUpper();
    };
    if (k == QLatin1String("NODE")) {
        const QString set = parameter("NSET");
        for (const QList<QByteArray> &fields : card.lines) {
            if (fields.size() < 2)
                continue;
            const int id = fields.at(0).toInt();
            m_nodes.insert(id,
                           {fields.value(1).toDouble(), fields.value(2).toDouble(),
                            fields.value(3).toDouble()});
            if (!set.isEmpty())
                m_nodeSets[set].append(id);
        }
    } else if (k == QLatin1String("ELEMENT")) {
        const QString type = parameter("TYPE");
        const QString set = parameter("ELSET");
        for (const QList<QByteArray> &fields : card.lines) {
            if (fields.isEmpty())
                continue;
            Element element;
            element.type = type;
            for (int i = 1; i < fields.size(); ++i)
                element.nodes.append(fields.at(i).toInt());
            const int id = fields.at(0).toInt();
            m_elements.insert(id, element);
            if (!set.isEmpty())
                m_elementSets[set].append(id);
        }
    } else if (k == QLatin1String("NSET") || k == QLatin1String("ELSET")) {
        const bool nodes = k == QLatin1String("NSET");
        QHash<QString, QVector<int>> &sets = nodes ? m_nodeSets : m_elementSets;
        QVector<int> &set = sets[parameter(nodes ? "NSET" : "ELSET")];
        const bool generate = card.parameters.contains(QStringLiteral("GENERATE"));
        for (const QList<QByteArray> &fields : card.lines) {
            if (generate) {
                // first, last, increment
                const int step = fields.value(2).toInt() > 0 ? fields.value(2).toInt() : 1;
                for (int i = fields.value(0).toInt(); i <= fields.value(1).toInt(); i += step)
                    set.append(i);
                continue;
            }
            for (const QByteArray &field : fields) {
                bool isNumber = false;
                const int id = field.toInt(&isNumber);
                if (isNumber)
                    set.append(id);
                else
                    set += sets.value(name(field));
            }
        }
    } else if (k == QLatin1String("SURFACE")) {
        QVector<QPair<QString, int>> &faces = m_surfaces[parameter("NAME")];
        for (const QList<QByteArray> &fields : card.lines) {
            const QString face = name(fields.value(1));
            // A node surface, or a face that is not Sn, gives a face the load cannot be put on.
            const bool element =
                    parameter("TYPE") != QLatin1String("NODE") && face.startsWith(QLatin1Char('S'));
            faces.append({name(fields.value(0)), element ? face.mid(1).toInt() : 0});
        }
    } else if (k == QLatin1String("MATERIAL")) {
        m_material = parameter("NAME");
    } else if (k == QLatin1String("DENSITY")) {
        // A density that depends on temperature is not worked out here.
        m_densities.insert(m_material,
                           card.lines.size() == 1 ? card.lines.first().value(0).toDouble()
                                                  : std::nan(""));
    } else if (k == QLatin1String("SOLID SECTION")) {
        m_sections.append({parameter("ELSET"), parameter("MATERIAL")});
    } else if (k == QLatin1String("AMPLITUDE")) {
        QVector<QPair<double, double>> &points = m_amplitudes[parameter("NAME")];
        const bool plain = !card.parameters.contains(QStringLiteral("TIME"))
                && !card.parameters.contains(QStringLiteral("SHIFTX"))
                && !card.parameters.contains(QStringLiteral("SHIFTY"))
                && !card.parameters.contains(QStringLiteral("USER"));
        for (const QList<QByteArray> &fields : card.lines) {
            for (int i = 0; i + 1 < fields.size(); i += 2)
                points.append({fields.at(i).toDouble(),
                               plain ? fields.at(i + 1).toDouble() : std::nan("")});
        }
    } else if (k == QLatin1String("STEP")) {
        if (++m_steps > 1)
            m_forceUnknown = m_heatUnknown = true;
    } else if (k == QLatin1String("STATIC")) {
        // Initial increment, period: without a time line the step lasts 1.
        m_period = 1;
        if (!card.lines.isEmpty() && card.lines.first().value(1).toDouble() > 0)
            m_period = card.lines.first().value(1).toDouble();
    } else if (k == QLatin1String("HEAT TRANSFER")) {
        // A transient step's flows at the held nodes also fill the heat capacity.
        m_period = 1;
        if (!card.parameters.contains(QStringLiteral("STEADY STATE")))
            m_heatUnknown = true;
    } else if (k == QLatin1String("DYNAMIC") || k == QLatin1String("FREQUENCY")
               || k == QLatin1String("BUCKLE") || k == QLatin1String("MODAL DYNAMIC")
               || k == QLatin1String("STEADY STATE DYNAMICS") || k == QLatin1String("VISCO")
               || k == QLatin1String("COUPLED TEMPERATURE-DISPLACEMENT")
               || k == QLatin1String("UNCOUPLED TEMPERATURE-DISPLACEMENT")
               || k == QLatin1String("GREEN") || k == QLatin1String("ELECTROMAGNETICS")) {
        m_forceUnknown = m_heatUnknown = true;
    } else if (k == QLatin1String("TRANSFORM")) {
        // Forces in local directions, and RF of a node held in them is not delivered right.
        m_forceUnknown = true;
    } else if (k == QLatin1String("DLOAD") || k == QLatin1String("DSLOAD")
               || k == QLatin1String("CLOAD") || k == QLatin1String("DFLUX")
               || k == QLatin1String("FILM") || k == QLatin1String("CFLUX")
               || k == QLatin1String("RADIATE")) {
        const bool heat = k == QLatin1String("DFLUX") || k == QLatin1String("FILM")
                || k == QLatin1String("CFLUX") || k == QLatin1String("RADIATE");
        bool &unknown = heat ? m_heatUnknown : m_forceUnknown;
        for (auto it = card.parameters.begin(); it != card.parameters.end(); ++it) {
            if (it.key() != QLatin1String("OP")
                && (it.key() != QLatin1String("AMPLITUDE") || k == QLatin1String("FILM")))
                unknown = true;
        }
        if (k == QLatin1String("RADIATE"))
            unknown = true;
        if (unknown)
            return;
        const QString amplitude = parameter("AMPLITUDE");
        for (const QList<QByteArray> &fields : card.lines) {
            Load load;
            load.target = name(fields.value(0));
            load.amplitude = amplitude;
            const QString label = name(fields.value(1));
            // Sn, Pn, Fn: a face by its number; S, P, F or F0 on a surface.
            const auto face = [&](QChar letter) {
                if (!label.startsWith(letter))
                    return -1;
                if (label.size() == 1 || label == QString(letter) + QLatin1Char('0'))
                    return 0;
                return label.size() == 2 && label.at(1) >= QLatin1Char('1')
                                && label.at(1) <= QLatin1Char('4')
                        ? label.at(1).digitValue()
                        : -1;
            };
            load.values[0] = fields.value(2).toDouble();
            if (k == QLatin1String("CLOAD") || k == QLatin1String("CFLUX")) {
                load.kind = heat ? Load::Flow : Load::Force;
                load.dof = fields.value(1).toInt();
                if (heat ? load.dof != 11 : load.dof < 1 || load.dof > 3)
                    unknown = true;
            } else if (k == QLatin1String("DLOAD") && label == QLatin1String("GRAV")) {
                load.kind = Load::Gravity;
                for (int c = 0; c < 3; ++c)
                    load.values[c] = fields.value(2).toDouble() * fields.value(3 + c).toDouble();
            } else if (k == QLatin1String("DFLUX") && label == QLatin1String("BF")) {
                load.kind = Load::BodyFlux;
            } else if ((k == QLatin1String("DLOAD") || k == QLatin1String("DSLOAD"))
                       && face(QLatin1Char('P')) >= 0) {
                load.kind = Load::Pressure;
                load.face = face(QLatin1Char('P'));
            } else if (k == QLatin1String("DFLUX") && face(QLatin1Char('S')) >= 0) {
                load.kind = Load::Flux;
                load.face = face(QLatin1Char('S'));
            } else if (k == QLatin1String("FILM") && face(QLatin1Char('F')) >= 0) {
                load.kind = Load::Film;
                load.face = face(QLatin1Char('F'));
                load.values[1] = fields.value(3).toDouble();
            } else {
                unknown = true;
            }
            if (unknown)
                return;
            m_loads.append(load);
        }
    }
}

QVector<int> Reader::members(const QHash<QString, QVector<int>> &sets, const QString &entry,
                             bool *known) const
{
    bool isNumber = false;
    const int id = entry.toInt(&isNumber);
    *known = isNumber || sets.contains(entry);
    return isNumber ? QVector<int> {id} : sets.value(entry);
}

// An amplitude's value at time: linear between its points, its first or last value outside.
double Reader::amplitudeAt(const QString &name, double time) const
{
    if (!m_amplitudes.contains(name))
        return std::nan("");
    const QVector<QPair<double, double>> points = m_amplitudes.value(name);
    if (points.isEmpty())
        return std::nan("");
    if (time <= points.first().first)
        return points.first().second;
    for (int i = 1; i < points.size(); ++i) {
        if (time <= points.at(i).first) {
            const auto &a = points.at(i - 1), &b = points.at(i);
            return b.first > a.first
                    ? a.second + (b.second - a.second) * (time - a.first) / (b.first - a.first)
                    : b.second;
        }
    }
    return points.last().second;
}

// The element when it is a tetrahedron whose nodes are all defined.
const Element *Reader::tetrahedron(int id) const
{
    const auto found = m_elements.constFind(id);
    if (found == m_elements.constEnd())
        return nullptr;
    const int count = found->type == QLatin1String("C3D10") ? 10
            : found->type == QLatin1String("C3D4")          ? 4
                                                            : 0;
    if (count == 0 || found->nodes.size() != count)
        return nullptr;
    for (int node : found->nodes) {
        if (!m_nodes.contains(node))
            return nullptr;
    }
    return &found.value();
}

void Reader::apply(PlacedLoads *out, const QHash<int, double> &temperatures) const
{
    out->sets = m_nodeSets;
    out->forceUnknown = m_forceUnknown;
    out->heatUnknown = m_heatUnknown;
    QHash<int, double> density;
    for (const auto &section : m_sections) {
        for (int id : m_elementSets.value(section.first))
            density.insert(id, m_densities.value(section.second, std::nan("")));
    }

    // The integrals of the shape functions over the tetrahedron by ccx's rule: four points on
    // the quadratic one (exact for straight sides), the centroid on the linear one. They add up
    // to the volume.
    const auto volumeShares = [&](const Element &element) {
        std::array<double, 10> shares {};
        const int count = element.nodes.size();
        std::array<Vector, 10> x;
        for (int i = 0; i < count; ++i)
            x[i] = m_nodes.value(element.nodes.at(i));
        if (count == 4) {
            const double volume =
                    std::fabs(dot(minus(x[1], x[0]), cross(minus(x[2], x[0]), minus(x[3], x[0]))))
                    / 6;
            for (int i = 0; i < 4; ++i)
                shares[i] = volume / 4;
            return shares;
        }
        const double a = 0.5854101966249685, b = 0.1381966011250105;
        static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        for (int q = 0; q < 4; ++q) {
            double l[4] = {b, b, b, b};
            l[q] = a;
            // The shape functions and their derivatives by the barycentric coordinates.
            double n[10], dl[10][4] = {};
            for (int i = 0; i < 4; ++i) {
                n[i] = l[i] * (2 * l[i] - 1);
                dl[i][i] = 4 * l[i] - 1;
            }
            for (int e = 0; e < 6; ++e) {
                const int i = edges[e][0], j = edges[e][1];
                n[4 + e] = 4 * l[i] * l[j];
                dl[4 + e][i] = 4 * l[j];
                dl[4 + e][j] = 4 * l[i];
            }
            // d x / d(xi, eta, zeta) with l1 = 1 - xi - eta - zeta, l2 = xi, l3 = eta, l4 = zeta.
            Vector columns[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
            for (int i = 0; i < 10; ++i) {
                for (int d = 0; d < 3; ++d) {
                    const double derivative = dl[i][d + 1] - dl[i][0];
                    for (int c = 0; c < 3; ++c)
                        columns[d][c] += derivative * x[i][c];
                }
            }
            const double jacobian = std::fabs(dot(columns[0], cross(columns[1], columns[2])));
            for (int i = 0; i < 10; ++i)
                shares[i] += n[i] * jacobian / 24;
        }
        return shares;
    };

    // Calls at(face's local nodes, shape functions, outward area vector * weight) at each point
    // of the three-point rule on the element's face.
    const auto overFace = [&](const Element &element, int face, const auto &at) {
        const int *c = faceCorners[face - 1];
        const bool quadratic = element.nodes.size() == 10;
        QVector<int> local = {c[0], c[1], c[2]};
        if (quadratic)
            local += {midside(c[0], c[1]), midside(c[1], c[2]), midside(c[2], c[0])};
        QVector<Vector> x;
        for (int i : local)
            x.append(m_nodes.value(element.nodes.at(i)));
        Vector centre = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            for (int d = 0; d < 3; ++d)
                centre[d] += x[i][d] / 3;
        }
        const Vector opposite = m_nodes.value(element.nodes.at(6 - c[0] - c[1] - c[2]));
        const Vector flat = cross(minus(x[1], x[0]), minus(x[2], x[0]));
        const double outward = dot(flat, minus(centre, opposite)) > 0 ? 1 : -1;
        static const double points[3][2] = {
                {1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        const double dlds[3] = {-1, 1, 0}, dldt[3] = {-1, 0, 1};
        for (const auto &point : points) {
            const double l[3] = {1 - point[0] - point[1], point[0], point[1]};
            QVector<double> n(x.size());
            double ds[6], dt[6]; // by s = l2, t = l3
            for (int i = 0; i < 3; ++i) {
                n[i] = quadratic ? l[i] * (2 * l[i] - 1) : l[i];
                ds[i] = (quadratic ? 4 * l[i] - 1 : 1) * dlds[i];
                dt[i] = (quadratic ? 4 * l[i] - 1 : 1) * dldt[i];
            }
            for (int e = 0; quadratic && e < 3; ++e) {
                const int i = e, j = (e + 1) % 3;
                n[3 + e] = 4 * l[i] * l[j];
                ds[3 + e] = 4 * (dlds[i] * l[j] + l[i] * dlds[j]);
                dt[3 + e] = 4 * (dldt[i] * l[j] + l[i] * dldt[j]);
            }
            Vector ts = {0, 0, 0}, tt = {0, 0, 0};
            for (int i = 0; i < x.size(); ++i) {
                for (int d = 0; d < 3; ++d) {
                    ts[d] += ds[i] * x[i][d];
                    tt[d] += dt[i] * x[i][d];
                }
            }
            Vector area = cross(ts, tt);
            for (double &a : area)
                a *= outward / 6;
            at(local, n, area);
        }
    };

    // Marks the element's nodes (or, for an element that is not there, every node) as carrying
    // a load that is not worked out here.
    const auto unknownAt = [&](int id, bool heat) {
        const auto found = m_elements.constFind(id);
        if (found == m_elements.constEnd())
            (heat ? out->heatUnknown : out->forceUnknown) = true;
        else
            for (int node : found->nodes)
                (heat ? out->unknownHeat : out->unknownForce).insert(node);
    };
    const auto elementLoad = [&](const Load &load, int id, int face, double scale) {
        const bool heat =
                load.kind == Load::Flux || load.kind == Load::BodyFlux || load.kind == Load::Film;
        const Element *element = tetrahedron(id);
        if (!element || std::isnan(scale) || face < 0 || face > 4
            || ((load.kind == Load::Gravity || load.kind == Load::BodyFlux) != (face == 0))) {
            unknownAt(id, heat);
            return;
        }
        switch (load.kind) {
        case Load::Gravity: {
            const double rho = density.value(id, std::nan(""));
            if (std::isnan(rho)) {
                unknownAt(id, false);
                return;
            }
            const std::array<double, 10> shares = volumeShares(*element);
            for (int i = 0; i < element->nodes.size(); ++i) {
                Vector &f = out->forces[element->nodes.at(i)];
                for (int c = 0; c < 3; ++c)
                    f[c] += rho * load.values[c] * scale * shares[i];
            }
            break;
        }
        case Load::BodyFlux: {
            const std::array<double, 10> shares = volumeShares(*element);
            for (int i = 0; i < element->nodes.size(); ++i)
                out->heat[element->nodes.at(i)] += load.values[0] * scale * shares[i];
            break;
        }
        case Load::Pressure:
            // A pressure pushes against the outward normal.
            overFace(*element, face,
                     [&](const QVector<int> &local, const QVector<double> &n, const Vector &area) {
                         for (int i = 0; i < local.size(); ++i) {
                             Vector &f = out->forces[element->nodes.at(local.at(i))];
                             for (int c = 0; c < 3; ++c)
                                 f[c] -= load.values[0] * scale * n.at(i) * area[c];
                         }
                     });
            break;
        case Load::Flux:
        case Load::Film: {
            // A film brings h (T_sink - T) in, with T of the solved temperatures.
            const bool film = load.kind == Load::Film;
            for (int node : element->nodes) {
                if (film && !temperatures.contains(node)) {
                    unknownAt(id, true);
                    return;
                }
            }
            overFace(*element, face,
                     [&](const QVector<int> &local, const QVector<double> &n, const Vector &area) {
                         const double dA = std::sqrt(dot(area, area));
                         double q = load.values[0] * scale;
                         if (film) {
                             double t = 0;
                             for (int i = 0; i < local.size(); ++i)
                                 t += n.at(i) * temperatures.value(element->nodes.at(local.at(i)));
                             q = load.values[1] * (load.values[0] - t);
                         }
                         for (int i = 0; i < local.size(); ++i)
                             out->heat[element->nodes.at(local.at(i))] += q * n.at(i) * dA;
                     });
            break;
        }
        case Load::Force:
        case Load::Flow:
            break;
        }
    };

    for (const Load &load : m_loads) {
        const double scale = load.amplitude.isEmpty() ? 1 : amplitudeAt(load.amplitude, m_period);
        const bool heat = load.kind == Load::Flux || load.kind == Load::BodyFlux
                || load.kind == Load::Film || load.kind == Load::Flow;
        bool known = true;
        if (load.kind == Load::Force || load.kind == Load::Flow) {
            const QVector<int> nodes = members(m_nodeSets, load.target, &known);
            for (int node : nodes) {
                if (std::isnan(scale))
                    (heat ? out->unknownHeat : out->unknownForce).insert(node);
                else if (heat)
                    out->heat[node] += load.values[0] * scale;
                else
                    out->forces[node][load.dof - 1] += load.values[0] * scale;
            }
        } else if (load.face > 0 || load.kind == Load::Gravity || load.kind == Load::BodyFlux) {
            for (int id : members(m_elementSets, load.target, &known))
                elementLoad(load, id, load.face, scale);
        } else {
            known = m_surfaces.contains(load.target);
            for (const auto &face : m_surfaces.value(load.target)) {
                bool element = true;
                for (int id : members(m_elementSets, face.first, &element))
                    elementLoad(load, id, face.second > 0 ? face.second : -1, scale);
                known = known && element;
            }
        }
        if (!known)
            (heat ? out->heatUnknown : out->forceUnknown) = true;
    }
}

} // namespace

bool dzNodalLoads::read(const QString &deckFile, const QHash<int, double> &temperatures)
{
    *this = dzNodalLoads();
    Reader reader;
    if (!reader.readFile(deckFile, 0)) {
        m_error = reader.error;
        return false;
    }
    PlacedLoads data;
    reader.apply(&data, temperatures);
    m_sets = data.sets;
    m_forces = data.forces;
    m_heat = data.heat;
    m_unknownForce = data.unknownForce;
    m_unknownHeat = data.unknownHeat;
    m_forceUnknown = data.forceUnknown;
    m_heatUnknown = data.heatUnknown;
    return true;
}

QVector<int> dzNodalLoads::nodesOf(const QString &nodeSet, bool *known) const
{
    const auto found = m_sets.constFind(nodeSet.toUpper());
    *known = found != m_sets.constEnd();
    if (!*known)
        return {};
    QVector<int> nodes = found.value();
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

std::optional<std::array<double, 3>> dzNodalLoads::force(const QString &nodeSet) const
{
    bool known = false;
    const QVector<int> nodes = nodesOf(nodeSet, &known);
    if (!known || m_forceUnknown || !m_error.isEmpty())
        return std::nullopt;
    std::array<double, 3> sum = {0, 0, 0};
    for (int node : nodes) {
        if (m_unknownForce.contains(node))
            return std::nullopt;
        const Vector f = m_forces.value(node, {0, 0, 0});
        for (int c = 0; c < 3; ++c)
            sum[c] += f[c];
    }
    return sum;
}

std::optional<double> dzNodalLoads::heat(const QString &nodeSet) const
{
    bool known = false;
    const QVector<int> nodes = nodesOf(nodeSet, &known);
    if (!known || m_heatUnknown || !m_error.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (int node : nodes) {
        if (m_unknownHeat.contains(node))
            return std::nullopt;
        sum += m_heat.value(node);
    }
    return sum;
}
