// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// dzconsole: the command language of dzCommandCORE at a prompt or from a script.

#include "dzConsoleObserver.h"
#include "dzConsoleSession.h"
#include "dzEndSignals.h"
#include "dzLineReader.h"
#include "dzTranslations.h"

#include <dzWorkFolder.h>

#include <dzcommandcore_version.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

namespace {

// Input and output are UTF-8 whatever the locale says, so that line editing keeps every
// character; the rest of the locale stays.
void useUtf8()
{
    std::setlocale(LC_ALL, "");
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return;
    if (const char *all = std::getenv("LC_ALL")) {
        if (*all) {
            setenv("LANG", all, 1);
            unsetenv("LC_ALL");
        }
    }
    setenv("LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "");
}

int usageError(const QString &text)
{
    std::fprintf(
            stderr, "dzconsole: %s\n%s\n", text.toUtf8().constData(),
            QCoreApplication::translate("dzconsole", "Try 'dzconsole --help' for more information.")
                    .toUtf8()
                    .constData());
    return 2;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + dzConsoleObserver::escaped(text) + QLatin1Char('"');
}

} // namespace

int main(int argc, char **argv)
{
    useUtf8();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral(DZ_PROGRAM_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(DZCOMMANDCORE_VERSION_STRING));
    dzTranslations::install({QStringLiteral("dzCommandCORE"), QStringLiteral("dzWorkspace"),
                             QStringLiteral("dzconsole")});
    // A file size limit fails a write instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    QCommandLineParser cli;
    cli.setApplicationDescription(QCoreApplication::translate(
            "dzconsole",
            "Runs command lines of the dzCommandCORE command language, typed at a prompt or read "
            "from a script or standard input. Type help for the commands."));
    const QCommandLineOption helpOption = cli.addHelpOption();
    const QCommandLineOption versionOption = cli.addVersionOption();
    const QCommandLineOption workdirOption = dzWorkspace::workdirOption();
    const QCommandLineOption stopOption(
            QStringLiteral("stop-on-error"),
            QCoreApplication::translate(
                    "dzconsole",
                    "End at the first error, with exit status 1 (scripts and piped input)."));
    const QCommandLineOption echoOption(
            QStringLiteral("echo"),
            QCoreApplication::translate("dzconsole", "Print each line before its output."));
    const QCommandLineOption commandOption(
            {QStringLiteral("c"), QStringLiteral("command")},
            QCoreApplication::translate("dzconsole",
                                        "Run this command line (repeatable, in order), then exit."),
            QStringLiteral("line"));
    const QCommandLineOption journalOption(
            QStringLiteral("journal"),
            QCoreApplication::translate("dzconsole",
                                        "Append every applied line to this file as it is applied; "
                                        "an undo or redo is appended as an \\undo or \\redo "
                                        "line, so that the file replays the session."),
            QStringLiteral("file"));
    cli.addOption(workdirOption);
    for (const QCommandLineOption &option : dzRunSettings::options())
        cli.addOption(option);
    cli.addOption(stopOption);
    cli.addOption(echoOption);
    cli.addOption(commandOption);
    cli.addOption(journalOption);
    cli.addPositionalArgument(QStringLiteral("script"),
                              QCoreApplication::translate("dzconsole",
                                                          "A file of command lines to run, one "
                                                          "per line; - for standard input."),
                              QStringLiteral("[script]"));
    if (!cli.parse(QCoreApplication::arguments()))
        return usageError(cli.errorText());
    if (cli.isSet(helpOption) || cli.isSet(QStringLiteral("help-all")))
        cli.showHelp(0);
    if (cli.isSet(versionOption))
        cli.showVersion();

    const QStringList scripts = cli.positionalArguments();
    if (scripts.size() > 1)
        return usageError(QCoreApplication::translate("dzconsole", "give at most one script"));
    const QStringList commandLines = cli.values(commandOption);
    const bool fromOptions = !commandLines.isEmpty();
    if (fromOptions && !scripts.isEmpty())
        return usageError(QCoreApplication::translate(
                "dzconsole", "give either -c lines or a script, not both"));
    const QString workdir = cli.value(workdirOption);
    if (!QFileInfo(workdir).isDir())
        return usageError(
                QCoreApplication::translate("dzconsole", "the working folder %1 does not exist")
                        .arg(quoted(workdir)));
    // What a write of an earlier, killed session left half-way goes now.
    dzWorkFolder(workdir).removeStaleTemporaryFiles();

    dzRunSettings settings;
    QString settingsError;
    if (!settings.load(workdir, cli, &settingsError))
        return usageError(settingsError);

    std::FILE *input = stdin;
    QString source = fromOptions ? QStringLiteral("-c") : QStringLiteral("-");
    if (!scripts.isEmpty() && scripts.first() != QLatin1String("-")) {
        source = scripts.first();
        if (QFileInfo(source).isDir())
            return usageError(
                    QCoreApplication::translate("dzconsole", "%1 is a folder, not a script")
                            .arg(quoted(source)));
        input = std::fopen(QFile::encodeName(source).constData(), "r");
        if (!input)
            return usageError(
                    QCoreApplication::translate("dzconsole", "cannot read %1: %2")
                            .arg(quoted(source), QString::fromLocal8Bit(std::strerror(errno))));
    }
    const bool interactive = !fromOptions && scripts.isEmpty() && isatty(STDIN_FILENO);
    const bool terminalOutput = isatty(STDOUT_FILENO);
    const bool colour = terminalOutput && qEnvironmentVariableIsEmpty("NO_COLOR");
    const bool stopOnError = cli.isSet(stopOption) && !interactive;
    const bool echo = cli.isSet(echoOption);

    dzEndSignals::install(true);

    int status = 0;
    {
        dzConsoleObserver observer(stdout, stderr, terminalOutput, colour);
        dzConsoleSession console(workdir, &observer);
        console.setInterruptCheck(
                [] { return dzEndSignals::interrupted() || dzEndSignals::endSignal() != 0; });
        console.setRunSettings(settings);
        console.setLive(interactive);
        if (cli.isSet(journalOption) && !console.setJournal(cli.value(journalOption)))
            return 2;
        std::unique_ptr<dzLineReader> reader;
        if (fromOptions) {
            // The lines come from the options.
        } else if (interactive) {
            console.setOutputGuard([](bool before) {
                before ? dzLineReader::beforeOutput() : dzLineReader::afterOutput();
            });
            const QString home = QDir::homePath();
            const QString history =
                    home.isEmpty() ? QString() : home + QStringLiteral("/.dzconsole_history");
            reader.reset(new dzLineReader(
                    console.prompt(), history,
                    [&console](const QString &line, int *wordStart) {
                        return console.completions(line, wordStart);
                    },
                    [&observer](const QString &text) {
                        observer.receiveMessage(text, dzCommand::Warning);
                    }));
            std::printf(
                    "%s\n",
                    QCoreApplication::translate("dzconsole",
                                                "dzconsole %1: type help for the commands, exit to "
                                                "leave.")
                            .arg(QStringLiteral(DZCOMMANDCORE_VERSION_STRING))
                            .toUtf8()
                            .constData());
        } else {
            reader.reset(new dzLineReader(input));
        }

        QByteArray line;
        int lineNumber = 0;
        bool inputEnded = false;
        while (!console.quitRequested() && !dzEndSignals::endSignal()) {
            dzEndSignals::clearInterrupted();
            dzLineReader::Result result = dzLineReader::End;
            if (!reader) {
                if (lineNumber < commandLines.size()) {
                    line = commandLines.at(lineNumber).toUtf8();
                    result = dzLineReader::Line;
                }
            } else {
                reader->setPrompt(console.prompt());
                result = reader->readLine(&line);
            }
            if (result == dzLineReader::End) {
                inputEnded = true;
                break;
            }
            if (result == dzLineReader::Interrupted) {
                // Ctrl-C at the prompt drops the line typed so far.
                if (dzEndSignals::interrupted())
                    std::fputc('\n', stdout);
                continue;
            }
            ++lineNumber;
            if (!interactive)
                observer.setLocation(source + QStringLiteral(":%1: ").arg(lineNumber));
            if (echo) {
                QByteArray shown = line;
                observer.print(QString::fromUtf8(shown.replace('\0', "\\x00")) + QLatin1Char('\n'));
            }
            observer.resetError();
            console.handleLine(line);
            if (stopOnError && observer.sawError())
                break;
            // Ctrl-C stops a script, not only the command that ran.
            if (!interactive && dzEndSignals::interrupted())
                break;
        }
        const bool scriptInterrupted = !interactive && dzEndSignals::interrupted();
        // A signal that ends the program may also have ended the wait for a line; it is told as
        // what it is, not as the end of the input.
        if (dzEndSignals::endSignal())
            console.dropOpenGroup(dzEndSignals::cause(dzEndSignals::endSignal()));
        else if (scriptInterrupted)
            console.dropOpenGroup(
                    QCoreApplication::translate("dzconsole", "the script was interrupted"));
        else if (inputEnded)
            console.finishInput();
        // Local runs end with the program; Slurm jobs go on and a later session finds them.
        observer.setLocation(QString());
        console.stopLocalRuns();
        if (!interactive && observer.errorCount() > 0)
            status = 1;
        if (scriptInterrupted) {
            std::fprintf(
                    stderr, "dzconsole: %s\n",
                    QCoreApplication::translate("dzconsole", "interrupted").toUtf8().constData());
            status = 130;
        }
    }
    if (input != stdin)
        std::fclose(input);
    // The history is saved; the program ends as the signal asked.
    dzEndSignals::reraise();
    return status;
}
