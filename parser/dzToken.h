#ifndef DZTOKEN_H
#define DZTOKEN_H

#include "dzVocabulary.h"
#include "dzcommandcore_export.h"

#include <QRegExp>
#include <QString>

namespace dzParser {

// A token description (kind and pattern, empty text) or a token (the matched piece as text).
class DZCOMMANDCORE_EXPORT dzToken
{
public:
    dzToken(dzCommand::e_TokenType type = dzCommand::CommandWord,
            const QRegExp &regexp = QRegExp());

    // Stores the longest non-empty prefix of text that regexp matches exactly, and returns its
    // length (0 when no prefix matches).
    int matchLongestPrefix(const QString &text);

    dzCommand::e_TokenType type;
    QRegExp regexp;
    QString text;
};

} // namespace dzParser

#endif // DZTOKEN_H
