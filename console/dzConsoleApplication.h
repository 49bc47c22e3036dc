#ifndef DZCONSOLEAPPLICATION_H
#define DZCONSOLEAPPLICATION_H

#include <dzCommandManager.h>
#include <dzCommandParser.h>
#include <dzCommandProcessor.h>
#include <dzMacroCommand.h>

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class dzConsoleObserver;

// The console's application object: it sets up a parser and a processor, runs what the user types,
// and keeps the state the commands work on (opened objects, simulated processes and their files).
class dzConsoleApplication : public dzCommand::dzCommandManager
{
public:
    struct OpenedObject
    {
        QString type;
        QString path;
        QString unitSystem;
    };
    struct Process
    {
        bool finished = false;
        QStringList files;
    };
    // What cleanup takes away, so that undo can put it back.
    struct ProcessSnapshot
    {
        Process process;
        QMap<QString, QByteArray> fileContents;
    };

    // The observer belongs to the caller and must outlive the application.
    dzConsoleApplication(const QString &workdir, dzConsoleObserver *observer, bool slowProgress);
    ~dzConsoleApplication() override;

    // One line of input: a command line, a directive (\undo, \redo, \history, \begin, \end), a
    // comment or a blank line.
    void handleLine(const QString &line);
    // Input has ended: a group still being collected is dropped.
    void finishInput();
    bool quitRequested() const { return m_quit; }
    QStringList completions(const QString &line) const { return m_parser.completions(line); }
    QStringList directives() const;

    // dzCommandManager
    bool exitApplication() override;
    bool showHelp() override;
    bool showSyntax() override;
    bool openObject(const QString &objectType, const QString &path,
                    const QString &unitSystem) override;
    bool startProcess(const QString &name) override;
    bool listTokens(const QList<dzParser::dzToken> &tokens) override;
    bool renameObject(const QString &oldName, const QString &newName) override;
    bool sweepProcess(const QString &name) override;
    bool cleanupProcess(const QString &name) override;
    bool waitForProcess(const QString &name) override;
    bool writeInput(const QString &processName) override;

    // What the commands' undo needs beyond the interface.
    bool closeObject(const QString &objectType, const QString &path);
    bool removeProcess(const QString &name);
    bool resetProcess(const QString &name);
    bool writeInputFile(const QString &name, std::optional<QByteArray> *previous);
    bool removeInputFile(const QString &name, const std::optional<QByteArray> &previous);
    bool cleanupProcess(const QString &name, ProcessSnapshot *snapshot);
    bool restoreProcess(const QString &name, const ProcessSnapshot &snapshot);

    const QVector<OpenedObject> &objects() const { return m_objects; }

    // The object types that open takes, registered as type words.
    static const QStringList &objectTypes();
    // A text between double quotes, as messages show names and paths.
    static QString quoted(const QString &text);

private:
    void report(const QString &text, dzCommand::e_MessageType kind);
    void runDirective(const QString &line);
    void runCommand(const QString &line);
    void undoRedo(bool undo, int steps);
    void showHistory();
    QString inputFilePath(const QString &name) const;
    // The process of that name, or null after an Error saying that there is none.
    Process *startedProcess(const QString &name);
    void printTable(const QMap<QString, QString> &table);

    dzConsoleObserver *m_observer;
    dzCommand::dzCommandProcessor m_processor;
    dzCommand::dzCommandParser m_parser;
    QDir m_workdir;
    bool m_slowProgress;
    bool m_quit = false;

    QVector<OpenedObject> m_objects;
    QMap<QString, Process> m_processes;

    // The lines behind the processor's two stacks, oldest first, for \history.
    QStringList m_undoLines;
    QStringList m_redoLines;

    // Commands collected between \begin and \end.
    std::unique_ptr<dzCommand::dzMacroCommand> m_group;
    QStringList m_groupLines;
};

#endif // DZCONSOLEAPPLICATION_H
