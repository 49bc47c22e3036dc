// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZSOLVERINPUT_H
#define DZSOLVERINPUT_H

#include <QString>
#include <QStringList>

/// The solver's side of a process: the names of the files that writeinput writes (the CalculiX
/// deck NAME.inp and its mesh script NAME.geo, see dzDeckWriter) and of those a run writes, and
/// the command line that runs the solver on them.
class dzSolverInput
{
public:
    /// The input file's name for a process: the deck.
    static QString fileName(const QString &name);
    /// The files writeinput writes for a process: the deck, then the mesh script.
    static QStringList inputFiles(const QString &name);
    /// The files a run of the process writes into the working folder: its log, then what
    /// dzsolver leaves (ccx's log, the mesh, the results and the solver's status files).
    static QStringList runFiles(const QString &name);
    /// The solver's command line for process name: the words of line (empty: dzsolver {input}),
    /// with {input}, {name} and {workdir} replaced by whole words, and the input file last when
    /// none of them is there; empty after the reason in *error when line is not a command.
    static QStringList command(const QString &line, const QString &name, const QString &workdir,
                               QString *error);
};

#endif // DZSOLVERINPUT_H
