<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dzRunSettings</name>
    <message>
        <source>The solver&apos;s command line, run for each process; {input}, {name} and {workdir} stand for its input file, its name and the working folder (default: dzsolver {input}).</source>
        <translation>Die Befehlszeile des Lösers, für jeden Prozess ausgeführt; {input}, {name} und {workdir} stehen für seine Eingabedatei, seinen Namen und den Arbeitsordner (Vorgabe: dzsolver {input}).</translation>
    </message>
    <message>
        <source>&quot;program arg...&quot;</source>
        <translation>&quot;Programm Argument...&quot;</translation>
    </message>
    <message>
        <source>Local runs at once; more wait in a queue (default: the cores).</source>
        <translation>Gleichzeitige lokale Läufe; weitere warten in einer Warteschlange (Vorgabe: die Anzahl der Kerne).</translation>
    </message>
    <message>
        <source>n</source>
        <translation>n</translation>
    </message>
    <message>
        <source>Where processes run: local or slurm (default: local).</source>
        <translation>Wo Prozesse laufen: local oder slurm (Vorgabe: local).</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>The Slurm partition for the jobs (default: the cluster&apos;s).</source>
        <translation>Die Slurm-Partition für die Jobs (Vorgabe: die des Clusters).</translation>
    </message>
    <message>
        <source>Further arguments for sbatch, as one line.</source>
        <translation>Weitere Argumente für sbatch, als eine Zeile.</translation>
    </message>
    <message>
        <source>&quot;arg...&quot;</source>
        <translation>&quot;Argument...&quot;</translation>
    </message>
    <message>
        <source>A regular expression for the solver&apos;s progress lines; its first group is the percentage (default: ^progress: *([0-9]+) *%).</source>
        <translation>Ein regulärer Ausdruck für die Fortschrittszeilen des Lösers; seine erste Gruppe ist der Prozentwert (Vorgabe: ^progress: *([0-9]+) *%).</translation>
    </message>
    <message>
        <source>regexp</source>
        <translation>Ausdruck</translation>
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
        <source>%1 takes a positive number of steps, such as %1 2</source>
        <translation>%1 erwartet eine positive Anzahl Schritte, etwa %1 2</translation>
    </message>
    <message>
        <source>nothing to undo</source>
        <translation>nichts rückgängig zu machen</translation>
    </message>
    <message>
        <source>nothing to redo</source>
        <translation>nichts zu wiederholen</translation>
    </message>
    <message>
        <source>(no steps)</source>
        <translation>(keine Schritte)</translation>
    </message>
    <message>
        <source>(no objects)</source>
        <translation>(keine Objekte)</translation>
    </message>
    <message>
        <source>(no processes)</source>
        <translation>(keine Prozesse)</translation>
    </message>
    <message>
        <source>%1 is a directive of dzconsole only; here there are \undo [n], \redo [n], \history, \objects and \processes</source>
        <translation>%1 ist nur eine Direktive von dzconsole; hier gibt es \undo [n], \redo [n], \history, \objects und \processes</translation>
    </message>
    <message>
        <source>cannot read the script &quot;%1&quot;: %2</source>
        <translation>das Skript &quot;%1&quot; kann nicht gelesen werden: %2</translation>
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
        <source>%1:%2: the script stops at its first error</source>
        <translation>%1:%2: das Skript endet bei seinem ersten Fehler</translation>
    </message>
    <message numerus="yes">
        <source>ran %n line(s) of &quot;%1&quot;</source>
        <translation>
            <numerusform>%n Zeile von &quot;%1&quot; ausgeführt</numerusform>
            <numerusform>%n Zeilen von &quot;%1&quot; ausgeführt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>saved %n step(s) to &quot;%1&quot;</source>
        <translation>
            <numerusform>%n Schritt in &quot;%1&quot; gespeichert</numerusform>
            <numerusform>%n Schritte in &quot;%1&quot; gespeichert</numerusform>
        </translation>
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
    <message>
        <source>A command is running; the next line runs once it returns (Escape stops waiting).</source>
        <translation>Ein Befehl läuft; die nächste Zeile läuft, sobald er zurückkehrt (Escape beendet das Warten).</translation>
    </message>
    <message numerus="yes">
        <source>%n local run(s) still going (%1) will be stopped.</source>
        <translation>
            <numerusform>%n lokaler Lauf, der noch läuft (%1), wird beendet.</numerusform>
            <numerusform>%n lokale Läufe, die noch laufen (%1), werden beendet.</numerusform>
        </translation>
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
        <translation>den Arbeitsordner &quot;%1&quot; gibt es nicht</translation>
    </message>
</context>
</TS>
