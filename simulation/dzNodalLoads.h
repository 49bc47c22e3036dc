// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZNODALLOADS_H
#define DZNODALLOADS_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The loads of a one-step CalculiX deck as the consistent nodal forces and heat flows that ccx
// makes of them at the end of the step, on tetrahedra (C3D4, C3D10): in a static step gravity
// (*DLOAD GRAV), face pressures (*DLOAD Pn, *DSLOAD P) and concentrated forces (*CLOAD); in a
// steady heat step face and body fluxes (*DFLUX Sn, S, BF), films (*FILM, with the solved
// temperatures) and concentrated flows (*CFLUX); each scaled by its amplitude.
//
// ccx's RF and RFL of a node are its reaction plus the loads at the node itself, so the share of
// a load that goes straight into a held face is missing from their totals until the loads at the
// held nodes are taken off again. A load that is not worked out here (another element, label or
// step) makes the totals of the sets it touches unknown.
class dzNodalLoads
{
public:
    // Reads the deck and the files it includes (relative to the deck's folder); temperatures,
    // by node number, are the solved ones that films need. False, with errorText(), when the
    // deck cannot be read.
    bool read(const QString &deckFile, const QHash<int, double> &temperatures = {});

    // The sum of the forces at the nodes of the node set, each node once; none for a set the
    // deck does not define or whose nodes carry a load that is not worked out here.
    std::optional<std::array<double, 3>> force(const QString &nodeSet) const;
    // The same for the heat flowing in.
    std::optional<double> heat(const QString &nodeSet) const;

    QString errorText() const { return m_error; }

private:
    QVector<int> nodesOf(const QString &nodeSet, bool *known) const;

    QHash<QString, QVector<int>> m_sets; // node sets by upper-case name
    QHash<int, std::array<double, 3>> m_forces; // by node number
    QHash<int, double> m_heat;
    QSet<int> m_unknownForce, m_unknownHeat; // nodes with a load not worked out here
    bool m_forceUnknown = false, m_heatUnknown = false; // everywhere
    QString m_error;
};

#endif
