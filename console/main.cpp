// dzconsole: the command language of dzCommandCORE at a prompt or from a script.

#include "dzConsoleObserver.h"
#include "dzConsoleSession.h"
#include "dzLineReader.h"

#include <dzcommandcore_version.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dzconsole"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DZCOMMANDCORE_VERSION_STRING));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
            "Runs command lines of the dzCommandCORE command language, typed at a prompt or read "
            "from a script or standard input. Type help for the commands."));
    cli.addHelpOption();
    cli.addVersionOption();
    const QCommandLineOption workdirOption(
            QStringLiteral("workdir"),
            QStringLiteral("The folder that processes write their files into (default: the current "
                           "folder)."),
            QStringLiteral("folder"), QStringLiteral("."));
    const QCommandLineOption stopOption(
            QStringLiteral("stop-on-error"),
            QStringLiteral(
                    "End at the first error, with exit status 1 (scripts and piped input)."));
    cli.addOption(workdirOption);
    cli.addOption(stopOption);
    cli.addPositionalArgument(QStringLiteral("script"),
                              QStringLiteral("A file of command lines to run, one per line."),
                              QStringLiteral("[script]"));
    cli.process(app);

    const QStringList scripts = cli.positionalArguments();
    if (scripts.size() > 1) {
        std::fprintf(stderr, "dzconsole: give at most one script\n");
        return 2;
    }
    const QString workdir = cli.value(workdirOption);
    if (!QFileInfo(workdir).isDir()) {
        std::fprintf(stderr, "dzconsole: the working folder \"%s\" does not exist\n",
                     workdir.toLocal8Bit().constData());
        return 2;
    }

    std::FILE *input = stdin;
    if (!scripts.isEmpty()) {
        input = std::fopen(QFile::encodeName(scripts.first()).constData(), "r");
        if (!input) {
            std::fprintf(stderr, "dzconsole: cannot read \"%s\"\n",
                         scripts.first().toLocal8Bit().constData());
            return 2;
        }
    }
    const bool interactive = scripts.isEmpty() && isatty(STDIN_FILENO);
    const bool terminalOutput = isatty(STDOUT_FILENO);
    const bool colour = terminalOutput && qEnvironmentVariableIsEmpty("NO_COLOR");
    const bool stopOnError = cli.isSet(stopOption) && !interactive;

    int status = 0;
    {
        dzConsoleObserver observer(stdout, terminalOutput, colour);
        dzConsoleSession console(workdir, &observer, terminalOutput);
        std::unique_ptr<dzLineReader> reader;
        if (interactive) {
            const QString home = QDir::homePath();
            const QString history =
                    home.isEmpty() ? QString() : home + QStringLiteral("/.dzconsole_history");
            reader.reset(new dzLineReader(
                    QStringLiteral("dz> "), history,
                    [&console](const QString &line) { return console.completions(line); }));
            std::printf("dzconsole %s: type help for the commands, exit to leave.\n",
                        DZCOMMANDCORE_VERSION_STRING);
        } else {
            reader.reset(new dzLineReader(input));
        }

        QString line;
        while (!console.quitRequested() && reader->readLine(&line)) {
            observer.resetError();
            console.handleLine(line);
            if (stopOnError && observer.sawError()) {
                status = 1;
                break;
            }
        }
        console.finishInput();
    }
    if (input != stdin)
        std::fclose(input);
    return status;
}
