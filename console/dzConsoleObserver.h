#ifndef DZCONSOLEOBSERVER_H
#define DZCONSOLEOBSERVER_H

#include <dzObserverAble.h>

#include <cstdio>

// Prints messages with their kind and progress as a bar on a terminal, as lines elsewhere.
class dzConsoleObserver : public dzCommand::dzObserverAble
{
public:
    dzConsoleObserver(std::FILE *out, bool terminal, bool colour);

    void receiveMessage(QString text, dzCommand::e_MessageType kind) override;
    void receiveProgress(double value) override;

    // Whether an Error has been printed since the last reset.
    bool sawError() const { return m_sawError; }
    void resetError() { m_sawError = false; }

    // Plain text, for tables and listings, after any open progress bar.
    void print(const QString &text);

private:
    void closeProgressBar();

    std::FILE *m_out;
    bool m_terminal;
    bool m_colour;
    bool m_progressOpen = false;
    bool m_sawError = false;
};

#endif // DZCONSOLEOBSERVER_H
