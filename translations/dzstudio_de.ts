<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dzResultsView</name>
    <message>
        <source>Deformation scale ×%1</source>
        <translation>Verformung ×%1</translation>
    </message>
    <message>
        <source>Undeformed shape</source>
        <translation>Unverformte Gestalt</translation>
    </message>
    <message>
        <source>max %1</source>
        <translation>max. %1</translation>
    </message>
    <message>
        <source>min %1</source>
        <translation>min. %1</translation>
    </message>
    <message>
        <source>The field that colours the part</source>
        <translation>Das Feld, nach dem das Teil eingefärbt wird</translation>
    </message>
    <message>
        <source>Deformation scale:</source>
        <translation>Verformungsmaßstab:</translation>
    </message>
    <message>
        <source>The factor on the displacements drawn; 0 shows the part undeformed</source>
        <translation>Der Faktor auf die gezeichneten Verschiebungen; 0 zeigt das Teil unverformt</translation>
    </message>
    <message>
        <source>The result cannot be shown.
%1</source>
        <translation>Das Ergebnis kann nicht angezeigt werden.
%1</translation>
    </message>
    <message>
        <source>%1 has no displacements, stresses or temperatures to show.</source>
        <translation>%1 enthält keine Verschiebungen, Spannungen oder Temperaturen.</translation>
    </message>
    <message>
        <source>%1 has no solid elements to draw.</source>
        <translation>%1 enthält keine Volumenelemente zum Zeichnen.</translation>
    </message>
    <message>
        <source>Displacement magnitude</source>
        <translation>Betrag der Verschiebung</translation>
    </message>
    <message>
        <source>von Mises stress</source>
        <translation>Vergleichsspannung nach von Mises</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
</context>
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
        <source>Welcome to dzstudio. Type a command line below and press Enter, such as open geometry part.stp (2,3) or start job-1; Tab completes the word being typed, Up, Down and Ctrl+R find earlier lines. help or F1 lists the commands.</source>
        <translation>Willkommen bei dzstudio. Unten eine Befehlszeile eingeben und Enter drücken, etwa open geometry part.stp (2,3) oder start job-1; Tab ergänzt das begonnene Wort, Pfeil hoch, Pfeil runter und Strg+R finden frühere Zeilen. help oder F1 listet die Befehle.</translation>
    </message>
    <message>
        <source>The history has steps that are not saved.</source>
        <translation>Der Verlauf hat Schritte, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Quit dzstudio?</source>
        <translation>dzstudio beenden?</translation>
    </message>
    <message>
        <source>

Quit anyway?</source>
        <translation>

Trotzdem beenden?</translation>
    </message>
    <message>
        <source>Run script %1</source>
        <translation>Skript %1 ausführen</translation>
    </message>
    <message>
        <source>Running %1: line %2 of %3</source>
        <translation>%1 läuft: Zeile %2 von %3</translation>
    </message>
    <message>
        <source>&amp;Run Script...</source>
        <translation>Skript &amp;ausführen...</translation>
    </message>
    <message>
        <source>Run Script</source>
        <translation>Skript ausführen</translation>
    </message>
    <message>
        <source>Scripts (*.dz);;All files (*)</source>
        <translation>Skripte (*.dz);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save &amp;Journal...</source>
        <translation>&amp;Journal speichern...</translation>
    </message>
    <message>
        <source>Save Journal</source>
        <translation>Journal speichern</translation>
    </message>
    <message>
        <source>%1: paths %2</source>
        <translation>%1: Pfade %2</translation>
    </message>
    <message>
        <source>2D, plane</source>
        <translation>2D, eben</translation>
    </message>
    <message>
        <source>3D, solid</source>
        <translation>3D, Volumen</translation>
    </message>
    <message>
        <source>1D, beam</source>
        <translation>1D, Balken</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stops waiting (Escape); the run goes on</source>
        <translation>Beendet das Warten (Escape); der Lauf geht weiter</translation>
    </message>
    <message numerus="yes">
        <source>%n local run(s) still going (%1) will be stopped.</source>
        <translation>
            <numerusform>%n lokaler Lauf, der noch läuft (%1), wird beendet.</numerusform>
            <numerusform>%n lokale Läufe, die noch laufen (%1), werden beendet.</numerusform>
        </translation>
    </message>
    <message>
        <source>Busy: Escape stops the wait</source>
        <translation>Beschäftigt: Escape beendet das Warten</translation>
    </message>
    <message>
        <source>A command is running; it is interrupted.</source>
        <translation>Ein Befehl läuft; er wird unterbrochen.</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>There is no process %1.</source>
        <translation>Es gibt keinen Prozess %1.</translation>
    </message>
    <message>
        <source>Process %1 did not finish successfully: %2. There is no result to show.</source>
        <translation>Prozess %1 ist nicht erfolgreich beendet: %2. Es gibt kein Ergebnis zum Anzeigen.</translation>
    </message>
    <message>
        <source>Process %1 has not finished yet: %2. Its result shows when it has.</source>
        <translation>Prozess %1 ist noch nicht beendet: %2. Sein Ergebnis erscheint, sobald er es ist.</translation>
    </message>
    <message>
        <source>Process %1 has no result: %2 does not exist.</source>
        <translation>Prozess %1 hat kein Ergebnis: %2 gibt es nicht.</translation>
    </message>
    <message>
        <source>Showing the result of process %1.</source>
        <translation>Das Ergebnis von Prozess %1 wird angezeigt.</translation>
    </message>
    <message>
        <source>summary</source>
        <translation>Zusammenfassung</translation>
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
        <translation>den Arbeitsordner &quot;%1&quot; gibt es nicht</translation>
    </message>
    <message>
        <source>A file of command lines to run once the window shows, as File &gt; Run Script does.</source>
        <translation>Eine Datei mit Befehlszeilen, die ausgeführt werden, sobald das Fenster erscheint, wie mit Datei &gt; Skript ausführen.</translation>
    </message>
</context>
</TS>
