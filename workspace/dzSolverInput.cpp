// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
#include "dzSolverInput.h"

#include "dzRunSettings.h"

#include <QCoreApplication>

QString dzSolverInput::fileName(const QString &name)
{
    return name + QStringLiteral(".inp");
}

QStringList dzSolverInput::inputFiles(const QString &name)
{
    return {fileName(name), name + QStringLiteral(".geo")};
}

QStringList dzSolverInput::runFiles(const QString &name)
{
    QStringList files;
    for (const char *suffix : {".log", ".ccx.log", ".mesh.inp", ".frd", ".dat", ".sta", ".cvg"})
        files.append(name + QLatin1String(suffix));
    return files;
}

QStringList dzSolverInput::command(const QString &line, const QString &name, const QString &workdir,
                                   QString *error)
{
    QStringList words;
    if (line.trimmed().isEmpty()) {
        words = QStringList {dzRunSettings::defaultSolver(), QStringLiteral("{input}")};
    } else if (!dzRunSettings::splitCommand(line, &words) || words.isEmpty()) {
        *error = QCoreApplication::translate("dzWorkspace", "the solver line %1 is not a command")
                         .arg(QLatin1Char('"') + line + QLatin1Char('"'));
        return QStringList();
    } else if (words.first() == QLatin1String("dzsolver")) {
        // The project's own solver, wherever it is installed.
        words.first() = dzRunSettings::defaultSolver();
    }
    // The run starts in the working folder, where the input is.
    const QString input = fileName(name);
    bool placed = false;
    // Whole words only: a file name with spaces stays one argument.
    for (int i = 1; i < words.size(); ++i) {
        if (words.at(i) == QLatin1String("{input}")) {
            words[i] = input;
            placed = true;
        } else if (words.at(i) == QLatin1String("{name}")) {
            words[i] = name;
            placed = true;
        } else if (words.at(i) == QLatin1String("{workdir}")) {
            words[i] = workdir;
            placed = true;
        }
    }
    if (!placed)
        words.append(input);
    return words;
}
