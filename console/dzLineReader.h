#ifndef DZLINEREADER_H
#define DZLINEREADER_H

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

// Reads command lines: from a terminal with line editing, history kept in a file and Tab
// completion, or plainly from a file or pipe. Only one terminal reader may exist at a time.
class dzLineReader
{
public:
    using Completer = std::function<QStringList(const QString &lineBeforeCursor)>;

    dzLineReader(const QString &prompt, const QString &historyFile, Completer completer);
    // Does not own the file.
    explicit dzLineReader(std::FILE *file);
    ~dzLineReader();
    dzLineReader(const dzLineReader &) = delete;
    dzLineReader &operator=(const dzLineReader &) = delete;

    // False at the end of the input.
    bool readLine(QString *line);

private:
    bool m_terminal;
    std::FILE *m_file = nullptr;
    QByteArray m_prompt;
    QByteArray m_historyFile;
};

#endif // DZLINEREADER_H
