// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// dzstudio: the command language of dzCommandCORE in a desktop window.

#include "dzStudioWindow.h"

#include <dzCommandLine.h>
#include <dzEndSignals.h>
#include <dzTranslations.h>
#include <dzUndoActions.h>
#include <dzWorkFolder.h>

#include <dzcommandcore_version.h>

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A short session in a scratch folder on the worked example: open it, write the job's input,
// undo and redo that, run the solver on it and wait for it. Proves that the program comes up and
// works on this display; the exit status says whether it did.
int selfTest()
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "dzstudio: self-test: no scratch folder\n");
        return 1;
    }
    QStringList failures;
    const QDir model(QStringLiteral(":/dzstudio/plate"));
    for (const QString &name : model.entryList(QDir::Files)) {
        if (!QFile::copy(model.filePath(name), folder.filePath(name)))
            failures.append(QStringLiteral("cannot copy the example's %1").arg(name));
    }
    dzStudioWindow window(folder.path());
    window.setRunSettings(dzRunSettings());
    window.show();
    QCoreApplication::processEvents();

    const QString input = folder.filePath(QStringLiteral("p1.inp"));
    const auto run = [&](const QString &line) {
        window.commandLine()->setText(line);
        if (!window.commandLine()->runLine())
            failures.append(QStringLiteral("\"%1\" failed").arg(line));
        QCoreApplication::processEvents();
    };
    const auto expectFile = [&](bool present, const char *when) {
        if (QFileInfo::exists(input) != present)
            failures.append(
                    QStringLiteral("p1.inp is %1 %2")
                            .arg(present ? QStringLiteral("missing") : QStringLiteral("there"),
                                 QLatin1String(when)));
    };
    run(QStringLiteral("open project plate.project"));
    run(QStringLiteral("writeinput p1"));
    expectFile(true, "after writeinput");
    window.undoActions()->undoAction()->trigger();
    expectFile(false, "after undo");
    window.undoActions()->redoAction()->trigger();
    expectFile(true, "after redo");
    // A real run of the solver, waited for in the window.
    run(QStringLiteral("start p1"));
    run(QStringLiteral("wait p1"));
    if (!QFileInfo::exists(folder.filePath(QStringLiteral("p1.frd"))))
        failures.append(QStringLiteral("the solver left no p1.frd"));
    // Nothing left to ask about, so that closing does not wait for an answer.
    window.processor().setClean();
    window.close();
    if (window.isVisible())
        failures.append(QStringLiteral("the window did not close"));

    for (const QString &failure : failures)
        std::fprintf(stderr, "dzstudio: self-test: %s\n", failure.toLocal8Bit().constData());
    std::printf("dzstudio self-test on %s: %s\n",
                QGuiApplication::platformName().toLocal8Bit().constData(),
                failures.isEmpty() ? "passed" : "FAILED");
    return failures.isEmpty() ? 0 : 1;
}

// Whether the command line asks only for the help or the version, which need no display: the shell
// completion reads --help where there is none.
bool answersWithoutDisplay(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "-?", "--help", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<QCoreApplication> app;
    if (answersWithoutDisplay(argc, argv)) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        // The desktop matches the window to its entry and shows the entry's icon for it.
        QGuiApplication::setDesktopFileName(QStringLiteral(DZ_STUDIO_APP_ID));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/dzstudio/dzstudio.png")));
    }
    QCoreApplication::setApplicationName(QStringLiteral(DZ_PROGRAM_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(DZCOMMANDCORE_VERSION_STRING));
    dzTranslations::install({QStringLiteral("dzCommandCORE"), QStringLiteral("dzCommandWidgets"),
                             QStringLiteral("dzCommandModels"), QStringLiteral("dzWorkspace"),
                             QStringLiteral("dzstudio")});

    QCommandLineParser cli;
    cli.setApplicationDescription(
            QCoreApplication::translate("dzstudio",
                                        "The dzCommandCORE command language in a desktop window: "
                                        "type command lines at the bottom, undo and redo from the "
                                        "Edit menu."));
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption workdirOption = dzWorkspace::workdirOption();
    const QCommandLineOption selfTestOption(
            QStringLiteral("self-test"),
            QCoreApplication::translate("dzstudio",
                                        "Run a short session in a scratch folder, then quit; the "
                                        "exit status tells whether it worked."));
    cli.addOption(workdirOption);
    for (const QCommandLineOption &option : dzRunSettings::options())
        cli.addOption(option);
    cli.addOption(selfTestOption);
    cli.addPositionalArgument(
            QStringLiteral("script"),
            QCoreApplication::translate("dzstudio",
                                        "A file of command lines to run once the window shows, "
                                        "as File > Run Script does."),
            QStringLiteral("[script]"));
    cli.process(*app);

    if (cli.isSet(selfTestOption))
        return selfTest();

    const QString workdir = cli.value(workdirOption);
    if (!QFileInfo(workdir).isDir()) {
        std::fprintf(
                stderr, "dzstudio: %s\n",
                QCoreApplication::translate("dzstudio", "the working folder \"%1\" does not exist")
                        .arg(workdir)
                        .toLocal8Bit()
                        .constData());
        return 2;
    }
    dzRunSettings settings;
    QString problem;
    if (!settings.load(workdir, cli, &problem)) {
        std::fprintf(stderr, "dzstudio: %s\n", problem.toLocal8Bit().constData());
        return 2;
    }
    // What a write of an earlier, killed session left half-way goes now.
    dzWorkFolder(workdir).removeStaleTemporaryFiles();
    int status = 0;
    {
        dzStudioWindow window(workdir);
        window.setRunSettings(settings);
        const QString home = QDir::homePath();
        if (!home.isEmpty())
            window.setHistoryFile(home + QStringLiteral("/.dzstudio_history"));
        // Ended by the session (logging out, systemd): the local runs stop and are saved as
        // stopped, as when the window is closed, and the program ends as the signal asked.
        dzEndSignals::install(false);
        dzEndSignals::onEnd(&window, [&window](int signal) { window.endForSignal(signal); });
        window.show();
        const QStringList scripts = cli.positionalArguments();
        if (!scripts.isEmpty())
            QTimer::singleShot(0, &window,
                               [&window, script = scripts.first()] { window.runScript(script); });
        status = QCoreApplication::exec();
    }
    // The window and its workspace are gone, the processes saved.
    dzEndSignals::reraise();
    return status;
}
