// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzRunnerRegistry.h"

// Each scheduler's own file defines the function that describes it; one line here registers it.
#define DZ_SCHEDULERS(X) \
    X(localScheduler) \
    X(slurmScheduler)

#define DZ_DECLARE(function) const dzScheduler &function();
DZ_SCHEDULERS(DZ_DECLARE)
#undef DZ_DECLARE

namespace {

QVector<const dzScheduler *> &registered()
{
#define DZ_LIST(function) &function(),
    static QVector<const dzScheduler *> all = {DZ_SCHEDULERS(DZ_LIST)};
#undef DZ_LIST
    return all;
}

} // namespace

const QVector<const dzScheduler *> &dzRunnerRegistry::schedulers()
{
    return registered();
}

const dzScheduler *dzRunnerRegistry::find(const QString &name)
{
    for (const dzScheduler *scheduler : schedulers()) {
        if (scheduler->name == name)
            return scheduler;
    }
    return nullptr;
}

QStringList dzRunnerRegistry::names()
{
    QStringList names;
    for (const dzScheduler *scheduler : schedulers())
        names.append(scheduler->name);
    return names;
}

const dzScheduler *dzRunnerRegistry::owner(const QString &key)
{
    for (const dzScheduler *scheduler : schedulers()) {
        for (const QCommandLineOption &option : scheduler->options()) {
            if (option.names().contains(key))
                return scheduler;
        }
    }
    return nullptr;
}

bool dzRunnerRegistry::add(const dzScheduler *scheduler)
{
    if (!scheduler || find(scheduler->name))
        return false;
    registered().append(scheduler);
    return true;
}
