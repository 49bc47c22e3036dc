#ifndef DZCOMMANDMANAGER_H
#define DZCOMMANDMANAGER_H

#include "dzToken.h"
#include "dzcommandcore_export.h"

#include <QList>
#include <QString>

namespace dzCommand {

// What an application offers its commands: one operation for each command kind. The library
// declares it and neither implements nor calls it. Each operation reports success as its result.
class DZCOMMANDCORE_EXPORT dzCommandManager
{
public:
    dzCommandManager();
    dzCommandManager(const dzCommandManager &other);
    dzCommandManager &operator=(const dzCommandManager &other);
    virtual ~dzCommandManager();

    virtual bool exitApplication() = 0;
    virtual bool showHelp() = 0;
    virtual bool showSyntax() = 0;
    virtual bool openObject(const QString &objectType, const QString &path,
                            const QString &unitSystem) = 0;
    virtual bool startProcess(const QString &name) = 0;
    virtual bool listTokens(const QList<dzParser::dzToken> &tokens) = 0;
    virtual bool renameObject(const QString &oldName, const QString &newName) = 0;
    virtual bool sweepProcess(const QString &name) = 0;
    virtual bool cleanupProcess(const QString &name) = 0;
    virtual bool waitForProcess(const QString &name) = 0;
    virtual bool writeInput(const QString &processName) = 0;
};

} // namespace dzCommand

#endif // DZCOMMANDMANAGER_H
