#ifndef DZVOCABULARY_H
#define DZVOCABULARY_H

#include "dzcommandcore_export.h"

#include <QString>
#include <QStringList>

// The fixed vocabulary of the command language: command, token and message kinds and their texts.
namespace dzCommand {

enum e_CommandType : int {
    Exit = 0,
    Help = 1,
    Syntax = 2,
    Open = 3,
    Start = 4,
    Tokenize = 5,
    Rename = 6,
    Sweep = 7,
    Cleanup = 8,
    Wait = 9,
    WriteInput = 10
};

enum e_TokenType : int {
    CommandWord = 0,
    TypeWord = 1,
    Number = 2,
    Path = 3,
    Name = 4,
    UnitSystem = 5
};

enum e_MessageType : int { Information = 1, Warning = 2, Error = 3 };

// The command words of a kind, main word first; empty for a value that is no command kind.
DZCOMMANDCORE_EXPORT const QStringList commandNames(e_CommandType type);
// The kind's one-line description, translated in the context "QObject"; null when there is none.
DZCOMMANDCORE_EXPORT const QString info(e_CommandType type);
// The kind's syntax text, untranslated; null when there is none.
DZCOMMANDCORE_EXPORT const QString syntax(e_CommandType type);
// Display names; "noop" outside the enumeration. The texts live as long as the library.
DZCOMMANDCORE_EXPORT const char *tokenTypeString(e_TokenType type);
DZCOMMANDCORE_EXPORT const char *messageTypeString(e_MessageType type);

} // namespace dzCommand

#endif // DZVOCABULARY_H
