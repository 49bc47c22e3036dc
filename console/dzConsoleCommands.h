#ifndef DZCONSOLECOMMANDS_H
#define DZCONSOLECOMMANDS_H

#include "dzConsoleApplication.h"

#include <dzCommandAble.h>
#include <dzToken.h>

#include <optional>

// The console's commands. Each keeps the tokens of its line, checks them before it runs (an
// Error message naming what was expected, and false), and does its work through the application,
// which it does not own.
class dzConsoleCommand : public dzCommand::dzCommandAble
{
public:
    dzConsoleCommand(dzCommand::e_CommandType kind, dzConsoleApplication *app,
                     const QList<dzParser::dzToken> &tokens);

    // Publishes an Error and returns false when the tokens do not fit the command.
    virtual bool check() = 0;
    // Whether a successful run can be undone; those that cannot run at once even in a group.
    virtual bool isUndoable() const { return true; }
    void sendMessage(QString text, dzCommand::e_MessageType kind) override;

protected:
    bool fail(const QString &problem);
    // The text of token i with quoted spaces turned back into spaces.
    QString argument(int index) const;
    bool checkProcessName();
    bool checkNoMoreThan(int count);

    dzCommand::e_CommandType m_kind;
    dzConsoleApplication *m_app;
    QList<dzParser::dzToken> m_tokens;
};

// Commands that change nothing that could be undone: they run at once, even inside a group, and
// report false, so that no processor keeps them.
class dzImmediateCommand : public dzConsoleCommand
{
public:
    using dzConsoleCommand::dzConsoleCommand;
    bool isUndoable() const override { return false; }
    bool execute(bool flag) override;
    bool undo() override { return false; }

protected:
    virtual void run() = 0;
};

class dzExitCommand : public dzImmediateCommand
{
public:
    using dzImmediateCommand::dzImmediateCommand;
    bool check() override { return checkNoMoreThan(1); }

protected:
    void run() override;
};

// help and syntax: the two help tables.
class dzHelpCommand : public dzImmediateCommand
{
public:
    using dzImmediateCommand::dzImmediateCommand;
    bool check() override { return checkNoMoreThan(1); }

protected:
    void run() override;
};

class dzTokenizeCommand : public dzImmediateCommand
{
public:
    using dzImmediateCommand::dzImmediateCommand;
    bool check() override { return true; }

protected:
    void run() override;
};

class dzOpenCommand : public dzConsoleCommand
{
public:
    using dzConsoleCommand::dzConsoleCommand;
    bool check() override;
    bool execute(bool flag) override;
    bool undo() override;
};

// Commands whose one argument is a process name.
class dzProcessCommand : public dzConsoleCommand
{
public:
    using dzConsoleCommand::dzConsoleCommand;
    bool check() override { return checkProcessName(); }

protected:
    QString processName() const { return m_tokens.at(1).text; }
};

class dzStartCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;
};

class dzWaitCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;
};

class dzWriteInputCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;

private:
    std::optional<QByteArray> m_previous;
};

class dzCleanupCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;

private:
    dzConsoleApplication::ProcessSnapshot m_snapshot;
};

#endif // DZCONSOLECOMMANDS_H
