#ifndef DZLINEREADER_H
#define DZLINEREADER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

// Reads command lines: from a terminal with line editing, history kept in a file and Tab
// completion, or plainly from a file or pipe. Only one terminal reader may exist at a time.
class dzLineReader
{
public:
    // The words that can replace the one being typed, and where in the line that word begins.
    using Completer = std::function<QStringList(const QString &lineBeforeCursor, int *wordStart)>;
    enum Result { Line, End, Interrupted };

    dzLineReader(const QString &prompt, const QString &historyFile, Completer completer);
    // Does not own the file.
    explicit dzLineReader(std::FILE *file);
    // Saves the history of a terminal reader.
    ~dzLineReader();
    dzLineReader(const dzLineReader &) = delete;
    dzLineReader &operator=(const dzLineReader &) = delete;

    // The line's bytes as read, without the line end. Interrupted when a signal arrived while
    // waiting at the prompt; the line typed so far is dropped.
    Result readLine(QByteArray *line);
    void setPrompt(const QString &prompt) { m_prompt = prompt.toUtf8(); }
    // Writes the history file now; false when it could not be written.
    bool saveHistory();

private:
    bool m_terminal;
    std::FILE *m_file = nullptr;
    QByteArray m_prompt;
    QByteArray m_historyFile;
};

#endif // DZLINEREADER_H
