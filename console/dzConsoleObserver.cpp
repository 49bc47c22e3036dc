#include "dzConsoleObserver.h"

#include <QString>

#include <cmath>

using namespace dzCommand;

dzConsoleObserver::dzConsoleObserver(std::FILE *out, bool terminal, bool colour)
    : m_out(out)
    , m_terminal(terminal)
    , m_colour(colour)
{ }

void dzConsoleObserver::receiveMessage(QString text, e_MessageType kind)
{
    closeProgressBar();
    const char *prefix = "info: ";
    const char *colour = "\033[36m";
    if (kind == Warning) {
        prefix = "warning: ";
        colour = "\033[33m";
    } else if (kind == Error) {
        prefix = "error: ";
        colour = "\033[1;31m";
        m_sawError = true;
    }
    if (m_colour)
        std::fprintf(m_out, "%s%s\033[0m%s\n", colour, prefix, text.toUtf8().constData());
    else
        std::fprintf(m_out, "%s%s\n", prefix, text.toUtf8().constData());
    std::fflush(m_out);
}

void dzConsoleObserver::receiveProgress(double value)
{
    if (!std::isfinite(value))
        return;
    const double percent = value < 0 ? 0 : (value > 100 ? 100 : value);
    if (!m_terminal) {
        std::fprintf(m_out, "progress: %.0f%%\n", percent);
        std::fflush(m_out);
        return;
    }
    const int width = 30;
    const int filled = int(percent * width / 100);
    QByteArray bar(filled, '#');
    bar.append(QByteArray(width - filled, '-'));
    std::fprintf(m_out, "\r[%s] %3.0f%%", bar.constData(), percent);
    m_progressOpen = true;
    if (percent >= 100)
        closeProgressBar();
    std::fflush(m_out);
}

void dzConsoleObserver::print(const QString &text)
{
    closeProgressBar();
    std::fputs(text.toUtf8().constData(), m_out);
    std::fflush(m_out);
}

void dzConsoleObserver::closeProgressBar()
{
    if (m_progressOpen) {
        std::fputc('\n', m_out);
        m_progressOpen = false;
    }
}
