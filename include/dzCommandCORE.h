#ifndef DZCOMMANDCORE_H
#define DZCOMMANDCORE_H

// Every public header of dzCommandCORE.

#include "dzcommandcore_export.h"
#include "dzcommandcore_version.h"

#include "dzVocabulary.h"

#include "dzCommandParserTemplate.h"
#include "dzToken.h"
#include "dzTokenConverter.h"

#include "dzComMessage.h"
#include "dzCommandAble.h"
#include "dzCommandManager.h"
#include "dzCommandParser.h"
#include "dzCommandProcessor.h"
#include "dzHistoryObserverAble.h"
#include "dzMacroCommand.h"
#include "dzObserverAble.h"
#include "dzPublisher.h"

#endif // DZCOMMANDCORE_H
