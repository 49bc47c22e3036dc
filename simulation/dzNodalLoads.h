// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZNODALLOADS_H
#define DZNODALLOADS_H

#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <optional>

// The mechanical loads of a one-step static CalculiX deck as the consistent nodal forces that ccx
// makes of them at the end of the step: gravity (*DLOAD GRAV) and face pressures (*DLOAD Pn,
// *DSLOAD P) on tetrahedra (C3D4, C3D10), concentrated forces (*CLOAD), each scaled by its
// amplitude. ccx's RF of a node is the sum of its reaction and of the loads at the node itself,
// so the load that goes straight into a held face is missing from RF's totals until the forces
// at the held nodes are taken off again.
class dzNodalLoads
{
public:
    // Reads the deck and the files it includes (relative to the deck's folder); false, with
    // errorText(), when it cannot be read or holds a load, an element or a step whose forces
    // at the nodes are not worked out here.
    bool read(const QString &deckFile);

    // The sum of the loads at the nodes of the node set, each node once; none for a set the deck
    // does not define.
    std::optional<std::array<double, 3>> total(const QString &nodeSet) const;

    QString errorText() const { return m_error; }

private:
    QHash<QString, QVector<int>> m_sets; // node sets by upper-case name
    QHash<int, std::array<double, 3>> m_forces; // by node number
    QString m_error;
};

#endif
