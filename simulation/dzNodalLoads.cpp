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

struct Card
{
    QString keyword; // upper case, without the star
    QHash<QString, QString> parameters; // upper-case keys; values as written
    QVector<QStringList> lines; // the data lines, split at commas
    QString where; // file:line of the keyword
};

struct Element
{
    QString type;
    QVector<int> nodes;
};

// A load as the deck states it: on an element set or element (gravity, pressure on a face), a
// surface (pressure), or a node set or node (a force component).
struct Load
{
    enum Kind { Gravity, FacePressure, SurfacePressure, Force } kind;
    QString target;
    int face = 0; // FacePressure: 1..4
    int dof = 0; // Force: 1..3
    Vector values {0, 0, 0}; // Gravity: g times its direction; otherwise the value in [0]
    QString amplitude;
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
    bool apply(QHash<QString, QVector<int>> *sets, QHash<int, Vector> *forces);

    QString error;

private:
    bool fail(const QString &where, const QString &text)
    {
        error = QStringLiteral("%1: %2").arg(where, text);
        return false;
    }
    bool take(const Card &card);
    QVector<int> members(const QHash<QString, QVector<int>> &sets, const QString &entry) const;
    double amplitudeAt(const QString &name, double time) const;

    QHash<int, Vector> m_nodes;
    QHash<int, Element> m_elements;
    QHash<QString, QVector<int>> m_nodeSets;
    QHash<QString, QVector<int>> m_elementSets;
    QHash<QString, QVector<QPair<QString, int>>> m_surfaces; // element or set, face
    QHash<QString, double> m_densities; // by material
    QVector<QPair<QString, QString>> m_sections; // element set, material
    QHash<QString, QVector<QPair<double, double>>> m_amplitudes;
    QVector<Load> m_loads;
    QString m_material;
    int m_steps = 0;
    double m_period = 1;
};

bool Reader::readFile(const QString &path, int depth)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(path, file.errorString());
    QVector<Card> cards;
    int lineNumber = 0;
    QString pending; // a data line that goes on after a trailing comma
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1String("**")))
            continue;
        if (line.startsWith(QLatin1Char('*'))) {
            Card card;
            const QStringList parts = line.mid(1).split(QLatin1Char(','));
            card.keyword = parts.first().trimmed().toUpper();
            for (int i = 1; i < parts.size(); ++i) {
                const QString part = parts.at(i).trimmed();
                const int equals = part.indexOf(QLatin1Char('='));
                card.parameters.insert((equals < 0 ? part : part.left(equals)).trimmed().toUpper(),
                                       equals < 0 ? QString() : part.mid(equals + 1).trimmed());
            }
            card.where = QStringLiteral("%1:%2").arg(path).arg(lineNumber);
            if (card.keyword == QLatin1String("INCLUDE")) {
                for (const Card &done : cards) {
                    if (!take(done))
                        return false;
                }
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
        if (line.endsWith(QLatin1Char(',')) && (cards.last().keyword == QLatin1String("ELEMENT")))
            continue;
        QStringList fields;
        for (const QString &field : pending.split(QLatin1Char(',')))
            fields.append(field.trimmed());
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        pending.clear();
        cards.last().lines.append(fields);
    }
    for (const Card &card : cards) {
        if (!take(card))
            return false;
    }
    return true;
}

// Adds one card's definitions or loads; false for a load or step that is not worked out here.
bool Reader::take(const Card &card)
{
    const QString &k = card.keyword;
    const auto parameter = [&](const char *name) {
        return card.parameters.value(QString::fromLatin1(name)).toUpper();
    };
    if (k == QLatin1String("NODE")) {
        const QString set = parameter("NSET");
        for (const QStringList &fields : card.lines) {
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
        for (const QStringList &fields : card.lines) {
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
        for (const QStringList &fields : card.lines) {
            if (generate) {
                // first, last, increment
                const int step = fields.value(2).toInt() > 0 ? fields.value(2).toInt() : 1;
                for (int i = fields.value(0).toInt(); i <= fields.value(1).toInt(); i += step)
                    set.append(i);
                continue;
            }
            for (const QString &field : fields) {
                bool isNumber = false;
                const int id = field.toInt(&isNumber);
                if (isNumber)
                    set.append(id);
                else
                    set += sets.value(field.toUpper());
            }
        }
    } else if (k == QLatin1String("SURFACE")) {
        if (parameter("TYPE") == QLatin1String("NODE"))
            return fail(card.where, QStringLiteral("a node surface carries no face load here"));
        QVector<QPair<QString, int>> &faces = m_surfaces[parameter("NAME")];
        for (const QStringList &fields : card.lines) {
            const QString face = fields.value(1).toUpper();
            if (fields.size() < 2 || !face.startsWith(QLatin1Char('S')))
                return fail(card.where, QStringLiteral("a face is \"element or set, Sn\""));
            faces.append({fields.at(0).toUpper(), face.mid(1).toInt()});
        }
    } else if (k == QLatin1String("MATERIAL")) {
        m_material = parameter("NAME");
    } else if (k == QLatin1String("DENSITY")) {
        if (card.lines.size() != 1)
            return fail(card.where, QStringLiteral("a density that depends on temperature"));
        m_densities.insert(m_material, card.lines.first().value(0).toDouble());
    } else if (k == QLatin1String("SOLID SECTION")) {
        m_sections.append({parameter("ELSET"), parameter("MATERIAL")});
    } else if (k == QLatin1String("AMPLITUDE")) {
        if (card.parameters.contains(QStringLiteral("TIME"))
            || card.parameters.contains(QStringLiteral("SHIFTX"))
            || card.parameters.contains(QStringLiteral("SHIFTY"))
            || card.parameters.contains(QStringLiteral("USER")))
            return fail(card.where, QStringLiteral("an amplitude of shifted or total time"));
        QVector<QPair<double, double>> &points = m_amplitudes[parameter("NAME")];
        for (const QStringList &fields : card.lines) {
            for (int i = 0; i + 1 < fields.size(); i += 2)
                points.append({fields.at(i).toDouble(), fields.at(i + 1).toDouble()});
        }
    } else if (k == QLatin1String("STEP")) {
        if (++m_steps > 1)
            return fail(card.where, QStringLiteral("a second step"));
    } else if (k == QLatin1String("STATIC")) {
        // Initial increment, period: without a time line the step lasts 1.
        m_period = 1;
        if (!card.lines.isEmpty() && card.lines.first().value(1).toDouble() > 0)
            m_period = card.lines.first().value(1).toDouble();
    } else if (k == QLatin1String("DYNAMIC") || k == QLatin1String("FREQUENCY")
               || k == QLatin1String("BUCKLE") || k == QLatin1String("MODAL DYNAMIC")
               || k == QLatin1String("STEADY STATE DYNAMICS") || k == QLatin1String("VISCO")
               || k == QLatin1String("COUPLED TEMPERATURE-DISPLACEMENT")
               || k == QLatin1String("UNCOUPLED TEMPERATURE-DISPLACEMENT")
               || k == QLatin1String("TRANSFORM")) {
        return fail(card.where, QStringLiteral("*%1").arg(k));
    } else if (k == QLatin1String("DLOAD") || k == QLatin1String("DSLOAD")
               || k == QLatin1String("CLOAD")) {
        for (auto it = card.parameters.begin(); it != card.parameters.end(); ++it) {
            if (it.key() != QLatin1String("AMPLITUDE") && it.key() != QLatin1String("OP"))
                return fail(card.where, QStringLiteral("*%1 with %2").arg(k, it.key()));
        }
        const QString amplitude = parameter("AMPLITUDE");
        for (const QStringList &fields : card.lines) {
            Load load;
            load.target = fields.value(0).toUpper();
            load.amplitude = amplitude;
            const QString label = fields.value(1).toUpper();
            if (k == QLatin1String("CLOAD")) {
                load.kind = Load::Force;
                load.dof = fields.value(1).toInt();
                load.values[0] = fields.value(2).toDouble();
                if (load.dof < 1 || load.dof > 3)
                    return fail(
                            card.where,
                            QStringLiteral("a load on degree of freedom %1").arg(fields.value(1)));
            } else if (k == QLatin1String("DSLOAD") && label == QLatin1String("P")) {
                load.kind = Load::SurfacePressure;
                load.values[0] = fields.value(2).toDouble();
            } else if (k == QLatin1String("DLOAD") && label == QLatin1String("GRAV")) {
                load.kind = Load::Gravity;
                const double g = fields.value(2).toDouble();
                for (int c = 0; c < 3; ++c)
                    load.values[c] = g * fields.value(3 + c).toDouble();
            } else if (k == QLatin1String("DLOAD") && label.size() == 2
                       && label.startsWith(QLatin1Char('P')) && label.at(1) >= QLatin1Char('1')
                       && label.at(1) <= QLatin1Char('4')) {
                load.kind = Load::FacePressure;
                load.face = label.at(1).digitValue();
                load.values[0] = fields.value(2).toDouble();
            } else {
                return fail(card.where, QStringLiteral("*%1 %2").arg(k, label));
            }
            m_loads.append(load);
        }
    }
    return true;
}

QVector<int> Reader::members(const QHash<QString, QVector<int>> &sets, const QString &entry) const
{
    bool isNumber = false;
    const int id = entry.toInt(&isNumber);
    return isNumber ? QVector<int> {id} : sets.value(entry);
}

// An amplitude's value at time: linear between its points, its first or last value outside.
double Reader::amplitudeAt(const QString &name, double time) const
{
    const QVector<QPair<double, double>> points = m_amplitudes.value(name);
    if (points.isEmpty())
        return 1;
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

bool Reader::apply(QHash<QString, QVector<int>> *sets, QHash<int, Vector> *forces)
{
    QHash<int, double> density;
    for (const auto &section : m_sections) {
        for (int id : m_elementSets.value(section.first))
            density.insert(id, m_densities.value(section.second, std::nan("")));
    }
    const auto add = [&](int node, const Vector &f) {
        Vector &sum = (*forces)[node];
        for (int c = 0; c < 3; ++c)
            sum[c] += f[c];
    };
    // The element's corners and, for C3D10, its midside nodes; false for another type.
    const auto tetrahedron = [&](int id, const Element **element) {
        const auto found = m_elements.constFind(id);
        if (found == m_elements.constEnd())
            return false;
        *element = &found.value();
        const bool quadratic = found->type == QLatin1String("C3D10");
        if (!quadratic && found->type != QLatin1String("C3D4"))
            return false;
        for (int node : found->nodes) {
            if (!m_nodes.contains(node))
                return false;
        }
        return found->nodes.size() == (quadratic ? 10 : 4);
    };

    // Gravity: rho g N_i integrated over the element, by ccx's four-point rule on the quadratic
    // tetrahedron (exact for straight sides) and the centroid on the linear one.
    const auto gravity = [&](int id, const Vector &g, double scale) {
        const Element *element = nullptr;
        if (!tetrahedron(id, &element))
            return false;
        const double rho = density.value(id, std::nan(""));
        if (std::isnan(rho))
            return false;
        QVector<Vector> x;
        for (int node : element->nodes)
            x.append(m_nodes.value(node));
        if (x.size() == 4) {
            const double volume =
                    std::fabs(dot(minus(x[1], x[0]), cross(minus(x[2], x[0]), minus(x[3], x[0]))))
                    / 6;
            for (int i = 0; i < 4; ++i)
                add(element->nodes.at(i),
                    {rho * g[0] * scale * volume / 4, rho * g[1] * scale * volume / 4,
                     rho * g[2] * scale * volume / 4});
            return true;
        }
        const double a = 0.5854101966249685, b = 0.1381966011250105;
        for (int q = 0; q < 4; ++q) {
            double l[4] = {b, b, b, b};
            l[q] = a;
            // Shape functions and their derivatives by the barycentric coordinates l1..l4.
            double n[10], dl[10][4] = {};
            for (int i = 0; i < 4; ++i) {
                n[i] = l[i] * (2 * l[i] - 1);
                dl[i][i] = 4 * l[i] - 1;
            }
            static const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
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
            const double weight = jacobian / 24 * rho * scale;
            for (int i = 0; i < 10; ++i)
                add(element->nodes.at(i),
                    {weight * n[i] * g[0], weight * n[i] * g[1], weight * n[i] * g[2]});
        }
        return true;
    };

    // A pressure p on a face pushes against its outward normal: -p N_i n dA, by the three-point
    // rule on the triangle.
    const auto pressure = [&](int id, int face, double p) {
        const Element *element = nullptr;
        if (!tetrahedron(id, &element) || face < 1 || face > 4)
            return false;
        const int *c = faceCorners[face - 1];
        const bool quadratic = element->nodes.size() == 10;
        QVector<int> local = {c[0], c[1], c[2]};
        if (quadratic)
            local += {midside(c[0], c[1]), midside(c[1], c[2]), midside(c[2], c[0])};
        QVector<Vector> x;
        for (int i : local)
            x.append(m_nodes.value(element->nodes.at(i)));
        const int opposite = 6 - c[0] - c[1] - c[2];
        Vector centre = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            for (int d = 0; d < 3; ++d)
                centre[d] += x[i][d] / 3;
        }
        const Vector flat = cross(minus(x[1], x[0]), minus(x[2], x[0]));
        const double outward =
                dot(flat, minus(centre, m_nodes.value(element->nodes.at(opposite)))) > 0 ? 1 : -1;
        static const double points[3][2] = {
                {1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}};
        for (const auto &point : points) {
            const double l[3] = {1 - point[0] - point[1], point[0], point[1]};
            double n[6], ds[6], dt[6]; // by s = l2, t = l3
            const double dlds[3] = {-1, 1, 0}, dldt[3] = {-1, 0, 1};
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
            const Vector area = cross(ts, tt);
            for (int i = 0; i < x.size(); ++i) {
                const double w = -p * outward * n[i] / 6;
                add(element->nodes.at(local.at(i)), {w * area[0], w * area[1], w * area[2]});
            }
        }
        return true;
    };

    for (const Load &load : m_loads) {
        const double scale = load.amplitude.isEmpty() ? 1 : amplitudeAt(load.amplitude, m_period);
        bool placed = true;
        switch (load.kind) {
        case Load::Gravity:
            for (int id : members(m_elementSets, load.target))
                placed = placed && gravity(id, load.values, scale);
            break;
        case Load::FacePressure:
            for (int id : members(m_elementSets, load.target))
                placed = placed && pressure(id, load.face, load.values[0] * scale);
            break;
        case Load::SurfacePressure:
            if (!m_surfaces.contains(load.target))
                placed = false;
            for (const auto &face : m_surfaces.value(load.target)) {
                for (int id : members(m_elementSets, face.first))
                    placed = placed && pressure(id, face.second, load.values[0] * scale);
            }
            break;
        case Load::Force:
            for (int node : members(m_nodeSets, load.target)) {
                Vector f = {0, 0, 0};
                f[load.dof - 1] = load.values[0] * scale;
                add(node, f);
            }
            break;
        }
        if (!placed) {
            error = QStringLiteral("the load on %1 acts on elements, faces or materials whose "
                                   "nodal forces are not worked out here")
                            .arg(load.target);
            return false;
        }
    }
    *sets = m_nodeSets;
    return true;
}

} // namespace

bool dzNodalLoads::read(const QString &deckFile)
{
    m_sets.clear();
    m_forces.clear();
    m_error.clear();
    Reader reader;
    if (!reader.readFile(deckFile, 0) || !reader.apply(&m_sets, &m_forces)) {
        m_error = reader.error;
        m_sets.clear();
        m_forces.clear();
        return false;
    }
    return true;
}

std::optional<std::array<double, 3>> dzNodalLoads::total(const QString &nodeSet) const
{
    const auto found = m_sets.constFind(nodeSet.toUpper());
    if (found == m_sets.constEnd())
        return std::nullopt;
    QVector<int> nodes = found.value();
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    std::array<double, 3> sum = {0, 0, 0};
    for (int node : nodes) {
        const Vector f = m_forces.value(node, {0, 0, 0});
        for (int c = 0; c < 3; ++c)
            sum[c] += f[c];
    }
    return sum;
}
