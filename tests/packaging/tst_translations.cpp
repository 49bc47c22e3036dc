// SPDX-FileCopyrightText: the dzCommandCORE developers
// SPDX-License-Identifier: MIT
// The German catalogues as the programs load them under LANG=de_DE.UTF-8: the vocabulary's
// descriptions in the "QObject" context that info() looks up, the window's menus, actions, docks
// and help, and a picture of the German window for docs/.

#include "dzStudioWindow.h"
#include "dzTranslations.h"
#include "dzWorkspace.h"

#include <dzCommandLine.h>
#include <dzCommandProcessor.h>
#include <dzHelpDialog.h>
#include <dzHistoryModel.h>
#include <dzMessageLog.h>
#include <dzUndoActions.h>
#include <dzVocabulary.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLocale>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace dzCommand;

class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void vocabulary_data();
    void vocabulary();
    void workspaceMessages();
    void studioWindow();

private:
    QTemporaryDir m_folder;
};

void tst_Translations::initTestCase()
{
    // Without a translator every text is the English one the library stores.
    const QString englishOpen = info(Open);
    QCOMPARE(englishOpen, QStringLiteral("The passed project will be opened."));

    QCOMPARE(QLocale().language(), QLocale::German);
    const QStringList found = dzTranslations::install(
            {QStringLiteral("dzCommandCORE"), QStringLiteral("dzCommandWidgets"),
             QStringLiteral("dzCommandModels"), QStringLiteral("dzWorkspace"),
             QStringLiteral("dzstudio"), QStringLiteral("no-such-catalogue")},
            QStringLiteral(DZ_QM_DIR));
    QCOMPARE(found,
             QStringList({QStringLiteral("dzCommandCORE"), QStringLiteral("dzCommandWidgets"),
                          QStringLiteral("dzCommandModels"), QStringLiteral("dzWorkspace"),
                          QStringLiteral("dzstudio")}));
    QVERIFY(m_folder.isValid());
}

void tst_Translations::vocabulary_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("german");
    QTest::newRow("Exit") << int(Exit) << "Das Hauptfenster der Anwendung wird geschlossen.";
    QTest::newRow("Open") << int(Open) << "Das angegebene Projekt wird geöffnet.";
    QTest::newRow("Cleanup, spelled cleand in English")
            << int(Cleanup) << "Der angegebene Prozess wird aufgeräumt.";
    QTest::newRow("WriteInput")
            << int(WriteInput)
            << "Die Eingabedateien des Lösers für den angegebenen Prozess werden geschrieben.";
    // No description, so nothing to translate: still null.
    QTest::newRow("Rename") << int(Rename) << QString();
}

void tst_Translations::vocabulary()
{
    QFETCH(int, kind);
    QFETCH(QString, german);
    const QString text = info(e_CommandType(kind));
    QCOMPARE(text, german);
    QCOMPARE(text.isNull(), german.isNull());
}

namespace {

class dzMessageRecorder : public dzObserverAble
{
public:
    void receiveMessage(QString text, e_MessageType) override { messages.append(text); }
    void receiveProgress(double) override { }
    QStringList messages;
};

} // namespace

// The workspace's own messages: templates that German reorders, and the singular and the
// plural of a count.
void tst_Translations::workspaceMessages()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A project of settings only, and the worked example, whose part is also copied as b.stp.
    QFile project(folder.filePath(QStringLiteral("a.prj")));
    QVERIFY(project.open(QIODevice::WriteOnly));
    QVERIFY(project.write("analysis = static\n") > 0);
    project.close();
    const QDir plate(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &name : plate.entryList(QDir::Files))
        QVERIFY(QFile::copy(plate.filePath(name), folder.filePath(name)));
    QVERIFY(QFile::copy(plate.filePath(QStringLiteral("plate.step")),
                        folder.filePath(QStringLiteral("b.stp"))));
    dzCommandProcessor processor;
    dzMessageRecorder recorder;
    processor.registerObserver(&recorder);
    {
        dzWorkspace workspace(folder.path(), &processor);
        QVERIFY(!workspace.openObject(QStringLiteral("project"),
                                      folder.filePath(QStringLiteral("c.prj")), QString()));
        QVERIFY(workspace.openObject(QStringLiteral("project"),
                                     folder.filePath(QStringLiteral("a.prj")), QString()));
        QVERIFY(workspace.openObject(QStringLiteral("geometry"),
                                     folder.filePath(QStringLiteral("b.stp")),
                                     QStringLiteral("(3,2)")));
        // The worked example in their place, for writeinput.
        QVERIFY(workspace.closeObject(QStringLiteral("geometry"),
                                      folder.filePath(QStringLiteral("b.stp"))));
        QVERIFY(workspace.closeObject(QStringLiteral("project"),
                                      folder.filePath(QStringLiteral("a.prj"))));
        QVERIFY(workspace.openObject(QStringLiteral("project"),
                                     folder.filePath(QStringLiteral("plate.project")), QString()));
        for (const char *name : {"eins", "zwei"}) {
            dzWorkspace::InputSnapshot written;
            QVERIFY(workspace.writeInputFile(QLatin1String(name), &written));
        }
    }
    // The next sessions find the processes the earlier one left: two, then one.
    {
        dzWorkspace workspace(folder.path(), &processor);
        QVERIFY(workspace.restoreSession());
        dzWorkspace::ProcessSnapshot cleaned;
        QVERIFY(workspace.cleanupProcess(QStringLiteral("zwei"), &cleaned));
    }
    {
        dzWorkspace workspace(folder.path(), &processor);
        QVERIFY(workspace.restoreSession());
    }
    processor.removeObserver(&recorder);
    const QString quotedFolder = QLatin1Char('"') + folder.path();
    const QStringList expected = {
            QStringLiteral("project %1/c.prj\" kann nicht geöffnet werden: diese Datei gibt es "
                           "nicht"),
            QStringLiteral("project %1/a.prj\" geöffnet: static analysis, 0 files"),
            QStringLiteral("geometry %1/b.stp\" im Einheitensystem (3,2) geöffnet: 1 solid, "
                           "7 faces, box 0..100 x 0..40 x 0..10 mm, units mm, t, s: N, MPa, mW, K"),
            QStringLiteral("geometry %1/b.stp\" geschlossen"),
            QStringLiteral("project %1/a.prj\" geschlossen"),
            QStringLiteral("project %1/plate.project\" geöffnet: static analysis, 5 files"),
            QStringLiteral("damit geometry \"plate.step\" im Einheitensystem (3,2): 1 solid, "
                           "7 faces, box 0..100 x 0..40 x 0..10 mm, units mm, t, s: N, MPa, mW, K"),
            QStringLiteral("damit material \"steel.mat\": steel"),
            QStringLiteral("damit trajectory \"ramp.trj\" im Einheitensystem (1,2): ramp, "
                           "2 points"),
            QStringLiteral("damit nodeset \"clamp.nset\": clamp"),
            QStringLiteral("damit nodeset \"pull.nset\": pull"),
            QStringLiteral("%1/eins.inp\" und %1/eins.geo\" geschrieben"),
            QStringLiteral("%1/zwei.inp\" und %1/zwei.geo\" geschrieben"),
            QStringLiteral("2 Prozesse einer früheren Sitzung in %1\""),
            QStringLiteral("Prozess \"zwei\" aufgeräumt (2 Dateien entfernt)"),
            QStringLiteral("1 Prozess einer früheren Sitzung in %1\"")};
    QStringList messages = recorder.messages;
    QCOMPARE(messages.replaceInStrings(quotedFolder, QStringLiteral("%1")), expected);
}

void tst_Translations::studioWindow()
{
    QVERIFY(QDir::setCurrent(m_folder.path()));
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("modelle")));
    QVERIFY(QDir(m_folder.path()).mkpath(QStringLiteral("laeufe")));
    // The worked example, its project under a name of its own, and a real run of the solver.
    const QDir plate(QStringLiteral(DZ_EXAMPLES_DIR "/plate"));
    for (const QString &name : plate.entryList(QDir::Files))
        QVERIFY(QFile::copy(plate.filePath(name),
                            m_folder.filePath(QStringLiteral("modelle/")
                                              + (name == QLatin1String("plate.project")
                                                         ? QStringLiteral("halter.project")
                                                         : name))));

    dzStudioWindow window(QStringLiteral("laeufe"));
    window.setRunSettings(dzRunSettings());
    window.resize(1100, 680);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList menus;
    for (QAction *menu : window.menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus.join(QLatin1Char(' ')), QStringLiteral("&Datei &Bearbeiten &Ansicht &Hilfe"));
    QStringList docks;
    for (QDockWidget *dock : window.findChildren<QDockWidget *>())
        docks.append(dock->windowTitle());
    docks.sort();
    QCOMPARE(docks.join(QLatin1Char(' ')), QStringLiteral("Arbeitsbereich Ergebnisse Verlauf"));
    QCOMPARE(window.commandLine()->placeholderText(),
             QStringLiteral("Einen Befehl wie help eingeben und Enter drücken"));
    QStringList kinds;
    for (e_MessageType kind : {Information, Warning, Error})
        kinds.append(window.messageLog()->filterButton(kind)->text());
    QCOMPARE(kinds.join(QLatin1Char(' ')), QStringLiteral("Information Warnung Fehler"));
    const QAbstractItemModel *history = window.historyView()->historyModel();
    QCOMPARE(history->index(0, 0).data().toString(), QStringLiteral("(Anfang)"));

    // Relative paths are taken from the working folder.
    for (const char *line : {"open project ../modelle/halter.project", "start lauf-1",
                             "wait lauf-1", "writeinput lauf-1"}) {
        QTest::keyClicks(window.commandLine(), QLatin1String(line));
        QTest::keyClick(window.commandLine(), Qt::Key_Return);
    }
    QCOMPARE(history->index(1, 0).data().toString(),
             QStringLiteral("open project ../modelle/halter.project"));
    QCOMPARE(window.undoActions()->undoAction()->text(),
             QStringLiteral("&Rückgängig writeinput lauf-1"));
    window.undoActions()->undoAction()->trigger();
    QCOMPARE(window.undoActions()->redoAction()->text(),
             QStringLiteral("&Wiederholen writeinput lauf-1"));

    QTest::keyClicks(window.commandLine(), QLatin1String("help open"));
    QTest::keyClick(window.commandLine(), Qt::Key_Return);
    QVERIFY(window.helpDialog()->isVisible());
    QCOMPARE(window.helpDialog()->windowTitle(), QStringLiteral("Befehle"));
    QVERIFY(window.helpDialog()->shownCommands().contains(
            QStringLiteral("Das angegebene Projekt wird geöffnet.")));
    window.helpDialog()->close();

    const QImage shot = window.grab().toImage();
    QVERIFY(QDir().mkpath(QStringLiteral(DZ_PICTURE_DIR)));
    const QString path = QStringLiteral(DZ_PICTURE_DIR "/studio-de.png");
    QVERIFY2(shot.save(path), qPrintable(path));
    qInfo("picture: %s", qPrintable(path));
}

// The locale comes from the environment, as in the programs, not from QLocale::setDefault.
int main(int argc, char **argv)
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    qputenv("LANG", "de_DE.UTF-8");
    QApplication app(argc, argv);
    tst_Translations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_translations.moc"
