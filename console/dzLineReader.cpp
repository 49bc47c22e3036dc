#include "dzLineReader.h"

#include <editline/readline.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const int s_historySize = 1000;

// libedit's completion hooks are plain functions, so the one terminal reader's state lives here.
dzLineReader::Completer s_completer;
QList<QByteArray> s_matches;
int s_nextMatch = 0;

char *nextMatch(const char *, int state)
{
    if (state == 0)
        s_nextMatch = 0;
    if (s_nextMatch >= s_matches.size())
        return nullptr;
    return strdup(s_matches.at(s_nextMatch++).constData());
}

char **complete(const char *text, int, int)
{
    rl_attempted_completion_over = 1;
    const QString before = QString::fromUtf8(rl_line_buffer, rl_point);
    int wordStart = 0;
    const QStringList candidates = s_completer(before, &wordStart);
    // libedit replaces its own word, which starts at a space even inside quotes; the candidates
    // replace the program's word, so the part in front of libedit's word is cut off.
    const int editStart = before.size() - QString::fromUtf8(text).size();
    s_matches.clear();
    for (const QString &candidate : candidates) {
        if (editStart >= wordStart)
            s_matches.append(candidate.mid(editStart - wordStart).toUtf8());
    }
    if (s_matches.isEmpty())
        return nullptr;
    // A folder is completed further, a closed quote or a word is followed by a space.
    rl_completion_append_character =
            s_matches.size() == 1 && s_matches.first().endsWith('/') ? '\0' : ' ';
    return rl_completion_matches(text, nextMatch);
}

} // namespace

dzLineReader::dzLineReader(const QString &prompt, const QString &historyFile, Completer completer)
    : m_terminal(true)
    , m_prompt(prompt.toUtf8())
    , m_historyFile(historyFile.toLocal8Bit())
{
    s_completer = std::move(completer);
    rl_readline_name = const_cast<char *>("dzconsole");
    // The program handles its signals itself: Ctrl-C drops the line instead of ending it all.
    rl_catch_signals = 0;
    rl_basic_word_break_characters = " \t\n";
    rl_attempted_completion_function = complete;
    using_history();
    stifle_history(s_historySize);
    if (!m_historyFile.isEmpty())
        read_history(m_historyFile.constData());
}

dzLineReader::dzLineReader(std::FILE *file)
    : m_terminal(false)
    , m_file(file)
{ }

dzLineReader::~dzLineReader()
{
    if (m_terminal) {
        saveHistory();
        rl_attempted_completion_function = nullptr;
        s_completer = nullptr;
    }
}

bool dzLineReader::saveHistory()
{
    if (!m_terminal || m_historyFile.isEmpty())
        return true;
    const bool saved = write_history(m_historyFile.constData()) == 0;
    history_truncate_file(m_historyFile.constData(), s_historySize);
    return saved;
}

dzLineReader::Result dzLineReader::readLine(QByteArray *line)
{
    if (m_terminal) {
        errno = 0;
        char *input = readline(m_prompt.constData());
        if (!input) {
            if (errno == EINTR)
                return Interrupted;
            // Ends the prompt's line, so that the shell's prompt starts on a line of its own.
            std::fputc('\n', stdout);
            std::fflush(stdout);
            return End;
        }
        *line = QByteArray(input);
        if (*input)
            add_history(input);
        std::free(input);
        return Line;
    }

    char *buffer = nullptr;
    size_t capacity = 0;
    const ssize_t length = getline(&buffer, &capacity, m_file);
    if (length < 0) {
        std::free(buffer);
        return End;
    }
    QByteArray bytes(buffer, int(length));
    std::free(buffer);
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    *line = bytes;
    return Line;
}
