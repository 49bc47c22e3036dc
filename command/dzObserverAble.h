#ifndef DZOBSERVERABLE_H
#define DZOBSERVERABLE_H

#include "dzVocabulary.h"
#include "dzcommandcore_export.h"

#include <QString>

namespace dzCommand {

// Receives what commands publish. The application owns its observers; a publisher only points
// to them, so an observer must outlive its registration and any broadcast under way.
class DZCOMMANDCORE_EXPORT dzObserverAble
{
public:
    virtual ~dzObserverAble();
    virtual void receiveMessage(QString text, dzCommand::e_MessageType kind) = 0;
    virtual void receiveProgress(double value) = 0;
};

} // namespace dzCommand

#endif // DZOBSERVERABLE_H
