// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#ifndef DZRUNNERREGISTRY_H
#define DZRUNNERREGISTRY_H

#include "dzRunner.h"

#include <QCommandLineOption>
#include <QList>
#include <QVector>

#include <memory>

/// A scheduler as the registry knows it: its name, the settings that are its own, and how to
/// make a runner for it. Each runner's source file describes its own.
struct dzScheduler
{
    /// As --scheduler and the saved processes name it.
    QString name;
    /// Its own options; their names are also its keys in dz.conf.
    std::function<QList<QCommandLineOption>()> options;
    /// Checks a value of one of its own keys; false with the reason in *error.
    std::function<bool(const QString &key, const QString &value, QString *error)> check;
    /// A runner whose runs start in workdir.
    std::function<std::unique_ptr<dzRunner>(const QString &workdir)> make;
};

/// The schedulers there are, by name. The workspace makes a runner of one only when a run needs
/// it, and keeps it for the rest of the session.
class dzRunnerRegistry
{
public:
    /// Every scheduler, "local" first.
    static const QVector<const dzScheduler *> &schedulers();
    /// The scheduler of that name, or null.
    static const dzScheduler *find(const QString &name);
    /// Their names, as a message lists them: "local, slurm".
    static QStringList names();
    /// The scheduler whose own key that is, or null.
    static const dzScheduler *owner(const QString &key);
    /// Adds a scheduler that a program brings itself (a test's runner, say), after the
    /// library's; false when there is one of that name already. The registry keeps its address,
    /// so it lives as long as the program. Called before the first workspace or setting needs a
    /// scheduler, from the thread that makes them.
    static bool add(const dzScheduler *scheduler);
};

#endif // DZRUNNERREGISTRY_H
