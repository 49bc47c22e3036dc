// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The session's answer to a line as a value: what it says, of which kind and in which order, how
// many errors, and whether the program is to end. Both programs render these values; here they
// are read without a program.

#include <dzSession.h>

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A result in one line: each output as "Kind: text" (help as "Help(topic)"), then the errors and
// whether it asks to quit.
QString summary(const dzSessionResult &result)
{
    // Indexed by output.kind, so the order here must follow the enum's values. The "Help" entry is
    // not read, since help takes its own branch below, but it keeps "Progress" at its index.
    static const char *const kinds[] = {"Information", "Warning", "Error",   "Note",
                                        "Listing",     "Help",    "Progress"};
    QStringList parts;
    for (const dzSessionOutput &output : result.outputs) {
        // Help is shown by its topic alone, so the rows do not depend on the wording of the help
        // text. For the other kinds one trailing newline is dropped; newlines inside the text
        // stay, as in the tokenize row.
        if (output.kind == dzSessionOutput::Help)
            parts.append(QStringLiteral("Help(%1)").arg(output.topic));
        else
            parts.append(QLatin1String(kinds[output.kind]) + QStringLiteral(": ")
                         + (output.text.endsWith(QLatin1Char('\n')) ? output.text.chopped(1)
                                                                    : output.text));
    }
    // The error count is written even when there is no output, so a bare exit gives "errors 0,
    // quit".
    parts.append(QStringLiteral("errors %1%2").arg(result.errors).arg(result.quit ? ", quit" : ""));
    return parts.join(QLatin1String(" | "));
}

} // namespace

class tst_Session : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lastLine_data();
    void lastLine();
    void outputsGoOutAsTheyAreSaid();
};

// Each row gives the lines of one session and the summary of the last line's result. Earlier lines
// only set the scene: what they say is not compared. PLATE and WORK stand for paths known only
// when the test runs.
void tst_Session::lastLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a listing, with nothing in it")
            << QStringList {"\\objects"} << "Listing:   (no objects) | errors 0";
    QTest::newRow("a command's messages, in order")
            << QStringList {"open project \"PLATE/plate.project\"", "writeinput p"}
            << "Information: wrote \"WORK/p.inp\" and \"WORK/p.geo\" | errors 0";
    QTest::newRow("writeinput without a model: the writer's reason")
            << QStringList {"writeinput p"}
            << "Error: writeinput p: a geometry is needed: open geometry FILE.step (3,u) | "
               "errors 1";
    QTest::newRow("an unknown word: the error, then the words meant")
            << QStringList {"strat a"}
            << "Error: \"strat\" is not a valid command | Note: did you mean start? | errors 1";
    QTest::newRow("help for one word") << QStringList {"help start"} << "Help(start) | errors 0";
    QTest::newRow("tokens as typed, a quoted path in quotes")
            << QStringList {"tokenize \"my dir/a b.stp\""}
            << "Listing:    0  CommandWord  tokenize\n   1  Path         \"my dir/a b.stp\" | "
               "errors 0";
    QTest::newRow("nothing to undo is a warning, not an error")
            << QStringList {"\\undo"} << "Warning: nothing to undo | errors 0";
    // The group is never closed here: the error belongs to the bad line itself, not to \end.
    QTest::newRow("a line of a group that fails says so at once")
            << QStringList {"\\begin", "writeinput 12"}
            << "Error: writeinput: \"12\" is a Number, not a process name (a letter, then "
               "letters, digits, - or _)\nsyntax: Command + process name | "
               "Note: the group will not run; \\abort drops it, \\end closes it with this error | "
               "errors 1";
    QTest::newRow("exit quits") << QStringList {"exit"} << "errors 0, quit";
    QTest::newRow("\\q in a group drops it, with an error")
            << QStringList {"\\begin", "writeinput a", "\\q"}
            << "Error: exit inside \\begin; the open group is dropped: its 1 collected command(s) "
               "did not run | errors 1, quit";
    // The length has to be given, or the string would end at the NUL. "writeinput a" is 12 bytes,
    // the NUL is byte 13 counted from 1, and b makes 14.
    QTest::newRow("a NUL byte: nothing of the line runs")
            << QStringList {QString::fromLatin1("writeinput a\0b", 14)}
            << "Error: the line holds a NUL byte at byte 13; nothing of it ran | errors 1";
}

void tst_Session::lastLine()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QTemporaryDir workdir;
    dzSession session(workdir.path());
    const QString plate = QStringLiteral(DZ_EXAMPLES_DIR "/plate");
    dzSessionResult result;
    // A copy of each line, because replace() changes the string in place. Each pass overwrites the
    // result, so the last line's remains.
    for (QString line : lines)
        result = session.handleLine(line.replace(QLatin1String("PLATE"), plate));
    // The temporary folder has a new name in each run, so its path is turned back into WORK before
    // comparing.
    QCOMPARE(summary(result).replace(workdir.path(), QStringLiteral("WORK")), expected);
}

// The program hears each output at once, also what comes between lines, and the line's result
// holds the same outputs.
void tst_Session::outputsGoOutAsTheyAreSaid()
{
    QTemporaryDir workdir;
    dzSession session(workdir.path());
    QVector<dzSessionOutput> heard;
    session.setOutput([&](const dzSessionOutput &output) { heard.append(output); });
    const dzSessionResult result = session.handleLine(QByteArrayLiteral("\\begin"));
    QCOMPARE(heard, result.outputs);
    // Drops what \begin said, so that the count below covers only the message sent between lines.
    heard.clear();
    session.processor().sendMessage(QStringLiteral("between lines"), dzCommand::Warning);
    QCOMPARE(heard.size(), 1);
    QCOMPARE(heard.first().kind, dzSessionOutput::Warning);
    // The group opened by \begin is still open when the input ends, and the result counts one
    // error.
    QCOMPARE(session.finishInput().errors, 1);
}

// Runs the slots with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(tst_Session)
#include "tst_session.moc"
