// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZPROCESS_H
#define DZPROCESS_H

#include "dzRunner.h"

#include <QStringList>

/// A process of the workspace: the status its runner last gave (state, job id, reason, exit
/// status), kept as the runner's own record rather than a copy of its fields, and what the
/// workspace adds: where it runs, its progress, the files it owns and its run's summary.
struct dzProcess : dzRunner::Status
{
    /// The scheduler of its run (a name of dzRunnerRegistry), once started.
    QString scheduler;
    /// The last percentage the solver printed, or -1.
    double progress = -1;
    /// The files it owns, as paths in the working folder.
    QStringList files;
    /// What its run's last "summary: " line of standard output said after that word (the
    /// solver's results in one line), or empty; a new start clears it.
    QString summary;

    bool isActive() const { return dzRunner::isActive(state); }
    bool hasEnded() const
    {
        return state == dzRunner::Finished || state == dzRunner::Failed
                || state == dzRunner::Cancelled;
    }
    /// Takes the runner's status over as it is.
    void setStatus(const dzRunner::Status &status) { dzRunner::Status::operator=(status); }
    const dzRunner::Status &status() const { return *this; }
};

#endif // DZPROCESS_H
