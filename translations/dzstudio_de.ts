<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dzStudioWindow</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>Workspace</source>
        <translation>Arbeitsbereich</translation>
    </message>
    <message>
        <source>Working folder: %1</source>
        <translation>Arbeitsordner: %1</translation>
    </message>
    <message>
        <source>dzstudio - %1[*]</source>
        <translation>dzstudio - %1[*]</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Mark as &amp;saved</source>
        <translation>Als &amp;gespeichert markieren</translation>
    </message>
    <message>
        <source>Takes the present state as the saved one</source>
        <translation>Nimmt den jetzigen Stand als den gespeicherten</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Clear the log</source>
        <translation>Protokoll &amp;leeren</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Commands</source>
        <translation>&amp;Befehle</translation>
    </message>
    <message>
        <source>&amp;About dzstudio</source>
        <translation>&amp;Über dzstudio</translation>
    </message>
    <message>
        <source>About dzstudio</source>
        <translation>Über dzstudio</translation>
    </message>
    <message>
        <source>dzstudio %1: the dzCommandCORE command language at a desktop.</source>
        <translation>dzstudio %1: die Befehlssprache von dzCommandCORE am Arbeitsplatz.</translation>
    </message>
    <message>
        <source>Objects</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Processes</source>
        <translation>Prozesse</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>beendet</translation>
    </message>
    <message>
        <source>running</source>
        <translation>läuft</translation>
    </message>
</context>
<context>
    <name>dzWorkspace</name>
    <message>
        <source>The folder that processes write their files into (default: the current folder).</source>
        <translation>Der Ordner, in den Prozesse ihre Dateien schreiben (Vorgabe: der aktuelle Ordner).</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
</context>
<context>
    <name>dzstudio</name>
    <message>
        <source>The dzCommandCORE command language in a desktop window: type command lines at the bottom, undo and redo from the Edit menu.</source>
        <translation>Die Befehlssprache von dzCommandCORE in einem Fenster: Befehlszeilen unten eingeben, Rückgängig und Wiederholen im Menü Bearbeiten.</translation>
    </message>
    <message>
        <source>Run a short session in a scratch folder, then quit; the exit status tells whether it worked.</source>
        <translation>Eine kurze Sitzung in einem Arbeitsordner auf Zeit ausführen, dann beenden; der Status sagt, ob sie gelang.</translation>
    </message>
    <message>
        <source>the working folder &quot;%1&quot; does not exist</source>
        <translation>den Arbeitsordner "%1" gibt es nicht</translation>
    </message>
</context>
</TS>
