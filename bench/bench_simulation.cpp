// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// A CalculiX run through dzsolver beside the same run by hand (gmsh, the mesh conversion, ccx),
// on the same written deck and mesh script (a cantilever at h = 3 mm, ten-node tetrahedra, two
// threads);
// and reading a result of 100k nodes: the .frd read, the von Mises stress per node and the outer
// faces that a view draws. The result file is written in ccx's own format (a grid of C3D8 with
// displacements and stresses), since ccx would take a minute and gigabytes to solve that size.
// And the loads of a written deck at the nodes of a mesh of some 100k nodes (gravity and a
// pressure on ten-node tetrahedra), which dzsolver works out after a run for its reaction totals.
// Prints the driver's ratio to the run by hand at the end.
//   bench_simulation [--benchmark_filter=REGEX]

#include "dzFrdWriter.h"

#include <dzDeckWriter.h>
#include <dzFrdResult.h>
#include <dzMeshConverter.h>
#include <dzNodalLoads.h>
#include <dzSimulationModel.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

double s_byHand = 0;
double s_driver = 0;
int s_heavyNodes = 0;

QTemporaryDir *s_folder = nullptr;

QString path(const QString &file)
{
    return s_folder->filePath(file);
}

void write(const QString &file, const QByteArray &text)
{
    QFile f(path(file));
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(s_folder->path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// The cantilever as the programs' objects, and its deck and mesh script as writeinput writes
// them.
bool prepareJob()
{
    write(QStringLiteral("make.geo"),
          "SetFactory(\"OpenCASCADE\");\nBox(1) = {0,0,0, 98,10,10};\n"
          "Box(2) = {98,0,0, 2,10,10};\nSave \""
                  + path(QStringLiteral("part.step")).toUtf8() + "\";\n");
    run(QStringLiteral("gmsh"),
        {QStringLiteral("-0"), QStringLiteral("make.geo"), QStringLiteral("-o"),
         QStringLiteral("/dev/null")});
    write(QStringLiteral("steel.mat"), "name = steel\nE = 210 GPa\nnu = 0.3\n");
    write(QStringLiteral("fix.nset"), "box = 0 0 0 0 10 10 mm\nfixed = yes\n");
    write(QStringLiteral("load.nset"), "box = 98 10 0 100 10 10 mm\nforce = 100 N\n");
    write(QStringLiteral("job.project"),
          "analysis = static\nmesh size = 3 mm\nelement order = 2\n"
          "geometry = part.step (3,2)\nmaterial = steel.mat\nnodeset = fix.nset\n"
          "nodeset = load.nset\n");
    dzSimulationModel model;
    QString error;
    std::optional<dzDeck> deck;
    if (model.open(QStringLiteral("project"), path(QStringLiteral("job.project")), QString(),
                   &error))
        deck = dzDeckWriter::write(model, QStringLiteral("job"), &error);
    if (!deck) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    write(QStringLiteral("job.inp"), deck->input.toUtf8());
    write(QStringLiteral("job.geo"), deck->geo.toUtf8());
    return true;
}

bool byHand()
{
    if (!run(QStringLiteral("gmsh"),
             {QStringLiteral("-3"), QStringLiteral("-nt"), QStringLiteral("2"),
              QStringLiteral("-format"), QStringLiteral("inp"), QStringLiteral("-o"),
              QStringLiteral("job.gmsh.inp"), QStringLiteral("job.geo")}))
        return false;
    dzMeshConverter converter;
    return converter.convert(path(QStringLiteral("job.gmsh.inp")),
                             path(QStringLiteral("job.mesh.inp")))
            && run(QStringLiteral("ccx"), {QStringLiteral("-i"), QStringLiteral("job")});
}

bool driver()
{
    return run(QStringLiteral(DZSOLVER_PATH),
               {QStringLiteral("--threads"), QStringLiteral("2"), QStringLiteral("job.inp")});
}

// By hand and through dzsolver in turns, so that both see the same load on a shared machine.
void BM_DriverOverhead(benchmark::State &state)
{
    qputenv("OMP_NUM_THREADS", "2");
    // As dzsolver runs ccx: SPOOLES on one thread.
    qputenv("CCX_NPROC_EQUATION_SOLVER", "1");
    qint64 hand = 0, through = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!byHand())
            state.SkipWithError("gmsh or ccx failed");
        hand += timer.restart();
        if (!driver())
            state.SkipWithError("dzsolver failed");
        through += timer.elapsed();
    }
    s_byHand = double(hand) / state.iterations();
    s_driver = double(through) / state.iterations();
    state.counters["by_hand_ms"] = s_byHand;
    state.counters["dzsolver_ms"] = s_driver;
    state.counters["ratio"] = s_driver / s_byHand;
}

void BM_ReadResult(benchmark::State &state)
{
    const QString file = path(QStringLiteral("big.frd"));
    if (!QFile::exists(file))
        writeGridResult(file, 47, 47, 47); // 103823 nodes
    for (auto _ : state) {
        const dzFrdResult result = dzFrdResult::read(file);
        if (!result.isValid()) {
            state.SkipWithError(result.errorText().toLocal8Bit().constData());
            break;
        }
        if (state.range(0) == 1) {
            const QVector<double> mises = result.vonMises();
            const auto faces = result.outerFaces();
            benchmark::DoNotOptimize(mises.data());
            benchmark::DoNotOptimize(faces.data());
        }
        state.counters["nodes"] = result.nodeCount();
    }
}

// The cantilever's deck with gravity, meshed at 0.95 mm by gmsh and converted once.
void BM_NodalLoads(benchmark::State &state)
{
    const QString deck = path(QStringLiteral("heavy.inp"));
    if (!QFile::exists(deck)) {
        QFile in(path(QStringLiteral("job.inp")));
        QFile geo(path(QStringLiteral("job.geo")));
        if (!in.open(QIODevice::ReadOnly) || !geo.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no deck");
            return;
        }
        write(QStringLiteral("heavy.inp"),
              in.readAll()
                      .replace("INPUT=job.mesh.inp", "INPUT=heavy.mesh.inp")
                      .replace("*ELASTIC\n210000, 0.3\n",
                               "*ELASTIC\n210000, 0.3\n*DENSITY\n7.85e-09\n")
                      .replace("*NODE FILE", "*DLOAD\nEALL, GRAV, 9810, 0, -1, 0\n*NODE FILE"));
        write(QStringLiteral("heavy.geo"),
              geo.readAll().replace("Mesh.MeshSizeMax = 3;", "Mesh.MeshSizeMax = 0.95;"));
        dzMeshConverter converter;
        if (!run(QStringLiteral("gmsh"),
                 {QStringLiteral("-3"), QStringLiteral("-nt"), QStringLiteral("2"),
                  QStringLiteral("-format"), QStringLiteral("inp"), QStringLiteral("-o"),
                  QStringLiteral("heavy.gmsh.inp"), QStringLiteral("heavy.geo")})
            || !converter.convert(path(QStringLiteral("heavy.gmsh.inp")),
                                  path(QStringLiteral("heavy.mesh.inp")))) {
            state.SkipWithError("gmsh failed");
            return;
        }
        s_heavyNodes = converter.summary().nodes;
    }
    state.counters["nodes"] = s_heavyNodes;
    for (auto _ : state) {
        dzNodalLoads loads;
        if (!loads.read(deck) || !loads.force(QStringLiteral("FIX"))) {
            state.SkipWithError("the loads are not known");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_NodalLoads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DriverOverhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
// 0: the file read; 1: and what a view draws from it.
BENCHMARK(BM_ReadResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    s_folder = &folder;
    if (!prepareJob())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_byHand > 0 && s_driver > 0)
        std::printf("dzsolver %.0f ms, by hand %.0f ms: %.3fx\n", s_driver, s_byHand,
                    s_driver / s_byHand);
    return 0;
}
