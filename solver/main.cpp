// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// dzsolver: runs a CalculiX job for dzCommandCORE's programs. On NAME.inp in the working folder it
// meshes NAME.geo with gmsh (when there is one), solves with ccx, prints "progress: N%" as it
// goes and ends with a "summary: " line; see dzRunDriver.

#include "dzRunDriver.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <dzcommandcore_version.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sched.h>

namespace {

void requestStop(int signal)
{
    dzRunDriver::stopSignal = signal;
}

// The CPUs this run may use: Slurm's share of the node, else the affinity mask.
int allowedCpus()
{
    const QByteArray slurm = qgetenv("SLURM_CPUS_PER_TASK");
    bool ok = false;
    const int perTask = slurm.toInt(&ok);
    if (ok && perTask > 0)
        return perTask;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dzsolver"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DZCOMMANDCORE_VERSION_STRING));
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
            "Runs the CalculiX job NAME.inp: meshes NAME.geo with gmsh when there is one, solves "
            "with ccx and summarises the results."));
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption threadsOption(
            QStringLiteral("threads"),
            QStringLiteral("Threads for gmsh and ccx (default: the CPUs the run may use)."),
            QStringLiteral("n"));
    cli.addOption(threadsOption);
    cli.addPositionalArgument(QStringLiteral("input"),
                              QStringLiteral("The CalculiX deck NAME.inp."));
    if (!cli.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "dzsolver: %s\n", cli.errorText().toLocal8Bit().constData());
        return 2;
    }
    if (cli.isSet(QStringLiteral("help")))
        cli.showHelp(0);
    if (cli.isSet(QStringLiteral("version")))
        cli.showVersion();
    int threads = allowedCpus();
    if (cli.isSet(threadsOption)) {
        bool ok = false;
        threads = cli.value(threadsOption).toInt(&ok);
        if (!ok || threads < 1 || threads > 4096) {
            std::fprintf(stderr, "dzsolver: --threads takes a number from 1 to 4096\n");
            return 2;
        }
    }
    if (cli.positionalArguments().size() != 1) {
        std::fprintf(stderr, "dzsolver: give one input file\n");
        return 2;
    }
    const QString input = cli.positionalArguments().constFirst();
    struct sigaction action = {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return dzRunDriver(input, threads).run();
}
