<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dzEndSignals</name>
    <message>
        <source>the program was terminated (SIGTERM)</source>
        <translation>das Programm wurde beendet (SIGTERM)</translation>
    </message>
    <message>
        <source>the terminal hung up (SIGHUP)</source>
        <translation>das Terminal hat aufgelegt (SIGHUP)</translation>
    </message>
</context>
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
        <source>Where processes run: %1 (default: local).</source>
        <translation>Wo Prozesse laufen: %1 (Vorgabe: local).</translation>
    </message>
    <message>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>A regular expression for the solver&apos;s progress lines; its first group is the percentage (default: %1).</source>
        <translation>Ein regulärer Ausdruck für die Fortschrittszeilen des Lösers; seine erste Gruppe ist der Prozentwert (Vorgabe: %1).</translation>
    </message>
    <message>
        <source>regexp</source>
        <translation>Ausdruck</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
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
</context>
<context>
    <name>dzSession</name>
    <message>
        <source>undo the last n steps (default 1)</source>
        <translation>die letzten n Schritte rückgängig machen (Vorgabe: 1)</translation>
    </message>
    <message>
        <source>redo n undone steps (default 1)</source>
        <translation>n rückgängig gemachte Schritte wiederholen (Vorgabe: 1)</translation>
    </message>
    <message>
        <source>list the steps, &gt; marking the newest applied one, and an open group&apos;s lines</source>
        <translation>die Schritte auflisten, &gt; markiert den neuesten angewandten, und die Zeilen einer offenen Gruppe</translation>
    </message>
    <message>
        <source>collect the following command lines as one step</source>
        <translation>die folgenden Befehlszeilen als einen Schritt sammeln</translation>
    </message>
    <message>
        <source>run the collected group as one step, all or nothing</source>
        <translation>die gesammelte Gruppe als einen Schritt ausführen, ganz oder gar nicht</translation>
    </message>
    <message>
        <source>drop the open group; none of its lines runs</source>
        <translation>die offene Gruppe verwerfen; keine ihrer Zeilen wird ausgeführt</translation>
    </message>
    <message>
        <source>list the opened objects</source>
        <translation>die geöffneten Objekte auflisten</translation>
    </message>
    <message>
        <source>list the processes</source>
        <translation>die Prozesse auflisten</translation>
    </message>
    <message>
        <source>write the applied steps&apos; lines, oldest first, as a script that repeats them</source>
        <translation>die Zeilen der angewandten Schritte, die ältesten zuerst, als Skript schreiben, das sie wiederholt</translation>
    </message>
    <message>
        <source>list the directives</source>
        <translation>die Direktiven auflisten</translation>
    </message>
    <message>
        <source>quit, as exit does</source>
        <translation>beenden, wie exit</translation>
    </message>
    <message>
        <source>the line holds a NUL byte at byte %1</source>
        <translation>die Zeile enthält ein NUL-Byte an Byte %1</translation>
    </message>
    <message>
        <source>the line is not valid UTF-8</source>
        <translation>die Zeile ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>%1; nothing of it ran</source>
        <translation>%1; nichts davon wurde ausgeführt</translation>
    </message>
    <message>
        <source>a double quote is not closed</source>
        <translation>ein doppeltes Anführungszeichen ist nicht geschlossen</translation>
    </message>
    <message>
        <source>cannot read the script %1: %2</source>
        <translation>das Skript %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1:%2: the script was interrupted; this line and the %n after it did not run</source>
        <translation>
            <numerusform>%1:%2: das Skript wurde unterbrochen; diese Zeile und die %n danach liefen nicht</numerusform>
            <numerusform>%1:%2: das Skript wurde unterbrochen; diese Zeile und die %n danach liefen nicht</numerusform>
        </translation>
    </message>
    <message>
        <source>%1:%2: the script stops at its first error</source>
        <translation>%1:%2: das Skript endet bei seinem ersten Fehler</translation>
    </message>
    <message>
        <source>the script %1 ended</source>
        <translation>das Skript %1 ist zu Ende</translation>
    </message>
    <message numerus="yes">
        <source>ran %n line(s) of %1</source>
        <translation>
            <numerusform>%n Zeile von %1 ausgeführt</numerusform>
            <numerusform>%n Zeilen von %1 ausgeführt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the input ended inside \begin; the %n collected command(s) did not run</source>
        <translation>
            <numerusform>die Eingabe endete innerhalb von \begin; der %n gesammelte Befehl wurde nicht ausgeführt</numerusform>
            <numerusform>die Eingabe endete innerhalb von \begin; die %n gesammelten Befehle wurden nicht ausgeführt</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 inside \begin; the open group is dropped: its %n collected command(s) did not run</source>
        <translation>
            <numerusform>%1 innerhalb von \begin; die offene Gruppe wird verworfen: ihr %n gesammelter Befehl wurde nicht ausgeführt</numerusform>
            <numerusform>%1 innerhalb von \begin; die offene Gruppe wird verworfen: ihre %n gesammelten Befehle wurden nicht ausgeführt</numerusform>
        </translation>
    </message>
    <message>
        <source>the group will not run; \abort drops it, \end closes it with this error</source>
        <translation>die Gruppe wird nicht ausgeführt; \abort verwirft sie, \end schließt sie mit diesem Fehler</translation>
    </message>
    <message>
        <source>cannot open the journal %1: %2</source>
        <translation>das Journal %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>the journal %1 cannot be written any more: %2</source>
        <translation>das Journal %1 kann nicht mehr geschrieben werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>saved %n step(s) to %1</source>
        <translation>
            <numerusform>%n Schritt in %1 gespeichert</numerusform>
            <numerusform>%n Schritte in %1 gespeichert</numerusform>
        </translation>
    </message>
    <message>
        <source>did you mean %1?</source>
        <translation>meinten Sie %1?</translation>
    </message>
    <message>
        <source> or </source>
        <comment>between command words</comment>
        <translation> oder </translation>
    </message>
    <message>
        <source>%1 takes a positive number of steps, such as %1 2</source>
        <translation>%1 erwartet eine positive Anzahl Schritte, etwa %1 2</translation>
    </message>
    <message>
        <source>%1 cannot be used between \begin and \end</source>
        <translation>%1 ist zwischen \begin und \end nicht erlaubt</translation>
    </message>
    <message>
        <source>a group is already open; end it with \end</source>
        <translation>eine Gruppe ist schon offen; mit \end schließen</translation>
    </message>
    <message>
        <source>collecting a group: the commands up to \end run as one step</source>
        <translation>eine Gruppe wird gesammelt: die Befehle bis \end laufen als ein Schritt</translation>
    </message>
    <message>
        <source>\end without \begin</source>
        <translation>\end ohne \begin</translation>
    </message>
    <message>
        <source>the group did not run: %1 of its lines failed (%2)</source>
        <translation>die Gruppe wurde nicht ausgeführt: %1 ihrer Zeilen schlugen fehl (%2)</translation>
    </message>
    <message>
        <source>the group is empty; nothing ran</source>
        <translation>die Gruppe ist leer; nichts wurde ausgeführt</translation>
    </message>
    <message>
        <source>the group did not run; what it had done is undone</source>
        <translation>die Gruppe wurde nicht ausgeführt; was sie schon getan hatte, ist rückgängig gemacht</translation>
    </message>
    <message>
        <source>\abort without \begin</source>
        <translation>\abort ohne \begin</translation>
    </message>
    <message numerus="yes">
        <source>dropped the group; its %n collected command(s) did not run</source>
        <translation>
            <numerusform>die Gruppe ist verworfen; ihr %n gesammelter Befehl wurde nicht ausgeführt</numerusform>
            <numerusform>die Gruppe ist verworfen; ihre %n gesammelten Befehle wurden nicht ausgeführt</numerusform>
        </translation>
    </message>
    <message>
        <source>\save takes a file name, such as \save session.dz</source>
        <translation>\save erwartet einen Dateinamen, etwa \save session.dz</translation>
    </message>
    <message>
        <source>unknown directive %1; the directives are %2</source>
        <translation>unbekannte Direktive %1; die Direktiven sind %2</translation>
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
        <source>there is only 1 step(s) to undo; undoing 1</source>
        <translation>es gibt nur 1 Schritt zum Rückgängigmachen; 1 wird rückgängig gemacht</translation>
    </message>
    <message>
        <source>there is only 1 step(s) to redo; redoing 1</source>
        <translation>es gibt nur 1 Schritt zum Wiederholen; 1 wird wiederholt</translation>
    </message>
    <message numerus="yes">
        <source>there are only %n step(s) to undo; undoing %n</source>
        <translation>
            <numerusform>es gibt nur %n Schritt zum Rückgängigmachen; %n wird rückgängig gemacht</numerusform>
            <numerusform>es gibt nur %n Schritte zum Rückgängigmachen; %n werden rückgängig gemacht</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>there are only %n step(s) to redo; redoing %n</source>
        <translation>
            <numerusform>es gibt nur %n Schritt zum Wiederholen; %n wird wiederholt</numerusform>
            <numerusform>es gibt nur %n Schritte zum Wiederholen; %n werden wiederholt</numerusform>
        </translation>
    </message>
    <message>
        <source>could not undo, so it has left the history: %1</source>
        <translation>konnte nicht rückgängig gemacht werden und hat daher den Verlauf verlassen: %1</translation>
    </message>
    <message>
        <source>could not redo, so it has left the history: %1</source>
        <translation>konnte nicht wiederholt werden und hat daher den Verlauf verlassen: %1</translation>
    </message>
    <message>
        <source>undid: %1</source>
        <translation>rückgängig gemacht: %1</translation>
    </message>
    <message>
        <source>redid: %1</source>
        <translation>wiederholt: %1</translation>
    </message>
    <message>
        <source>(no steps)</source>
        <translation>(keine Schritte)</translation>
    </message>
    <message>
        <source>every step is undone</source>
        <translation>jeder Schritt ist rückgängig gemacht</translation>
    </message>
    <message>
        <source>pending in the open group (! failed):</source>
        <translation>offen in der Gruppe (! fehlgeschlagen):</translation>
    </message>
    <message numerus="yes">
        <source>%1, %n file(s)</source>
        <translation>
            <numerusform>%1, %n Datei</numerusform>
            <numerusform>%1, %n Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>summary: %1</source>
        <translation>Zusammenfassung: %1</translation>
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
        <source>Directives: %1</source>
        <translation>Direktiven: %1</translation>
    </message>
    <message>
        <source>syntax: %1</source>
        <translation>Syntax: %1</translation>
    </message>
    <message>
        <source>paths: %1</source>
        <translation>Pfade: %1</translation>
    </message>
</context>
<context>
    <name>dzWorkspace</name>
    <message>
        <source>relative to the working folder, or from / or ~/ (the home folder)</source>
        <translation>relativ zum Arbeitsordner, oder ab / oder ~/ (dem Persönlichen Ordner)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1
syntax: %2</source>
        <translation>%1
Syntax: %2</translation>
    </message>
    <message>
        <source>unexpected %1</source>
        <translation>unerwartet: %1</translation>
    </message>
    <message>
        <source>a process name is missing</source>
        <translation>ein Prozessname fehlt</translation>
    </message>
    <message>
        <source>%1 is a %2, not a process name (a letter, then letters, digits, - or _)</source>
        <translation>%1 ist ein %2, kein Prozessname (ein Buchstabe, dann Buchstaben, Ziffern, - oder _)</translation>
    </message>
    <message>
        <source>unexpected %1 after the process name</source>
        <translation>unerwartet nach dem Prozessnamen: %1</translation>
    </message>
    <message>
        <source>the solver %1 is not on PATH</source>
        <translation>der Löser %1 ist nicht im PATH</translation>
    </message>
    <message>
        <source>the solver %1 does not exist</source>
        <translation>den Löser %1 gibt es nicht</translation>
    </message>
    <message>
        <source>the solver %1 is not an executable file</source>
        <translation>der Löser %1 ist keine ausführbare Datei</translation>
    </message>
    <message>
        <source>no solver is set</source>
        <translation>es ist kein Löser eingestellt</translation>
    </message>
    <message>
        <source>process %1 is running already</source>
        <translation>Prozess %1 läuft bereits</translation>
    </message>
    <message>
        <source>cannot write the log %1: %2</source>
        <translation>das Protokoll %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message numerus="yes">
        <source>waiting for one of %n run(s) to end</source>
        <translation>
            <numerusform>wartet, bis %n Lauf endet</numerusform>
            <numerusform>wartet, bis einer von %n Läufen endet</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot write the log %1: %2; its further lines are lost</source>
        <translation>das Protokoll %1 kann nicht geschrieben werden: %2; seine weiteren Zeilen gehen verloren</translation>
    </message>
    <message>
        <source>nothing was written</source>
        <translation>es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>cannot run %1: %2</source>
        <translation>%1 kann nicht ausgeführt werden: %2</translation>
    </message>
    <message>
        <source>orphaned</source>
        <translation>verwaist</translation>
    </message>
    <message>
        <source>it has ended; its exit status went with the program that started it</source>
        <translation>er ist beendet; sein Exit-Status ging mit dem Programm verloren, das ihn gestartet hat</translation>
    </message>
    <message>
        <source>process %1 had started process %2, which left its process group; it is stopped as well</source>
        <translation>Prozess %1 hatte den Prozess %2 gestartet, der seine Prozessgruppe verlassen hat; er wird ebenfalls gestoppt</translation>
    </message>
    <message>
        <source>an object type is expected: %1</source>
        <translation>ein Objekttyp wird erwartet: %1</translation>
    </message>
    <message>
        <source>a file path is expected after %1</source>
        <translation>nach %1 wird ein Dateipfad erwartet</translation>
    </message>
    <message>
        <source>a unit system such as %1 is required for %2</source>
        <translation>%2 braucht ein Einheitensystem wie %1</translation>
    </message>
    <message>
        <source>%1 is not a unit system such as (2,3)</source>
        <translation>%1 ist kein Einheitensystem wie (2,3)</translation>
    </message>
    <message>
        <source>killed by signal %1 (%2)</source>
        <translation>durch Signal %1 (%2) beendet</translation>
    </message>
    <message>
        <source>killed by signal %1</source>
        <translation>durch Signal %1 beendet</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>Exit-Status %1</translation>
    </message>
    <message>
        <source>another session (process %1) works in %2; this one is read-only: it changes no process and saves nothing</source>
        <translation>eine andere Sitzung (Prozess %1) arbeitet in %2; diese ist schreibgeschützt: sie ändert keinen Prozess und speichert nichts</translation>
    </message>
    <message>
        <source>%1; this session is read-only: it changes no process and saves nothing</source>
        <translation>%1; diese Sitzung ist schreibgeschützt: sie ändert keinen Prozess und speichert nichts</translation>
    </message>
    <message>
        <source>%1 is not a list of processes (%2); it is left alone</source>
        <translation>%1 ist keine Liste von Prozessen (%2); die Datei bleibt unangetastet</translation>
    </message>
    <message>
        <source>%1 failed: %2</source>
        <translation>%1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>sbatch printed no job id</source>
        <translation>sbatch hat keine Job-ID ausgegeben</translation>
    </message>
    <message>
        <source>Slurm no longer knows job %1</source>
        <translation>Slurm kennt Job %1 nicht mehr</translation>
    </message>
    <message>
        <source>Slurm says %1</source>
        <translation>Slurm meldet %1</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>job %1 has not ended 10 s after scancel</source>
        <translation>Job %1 ist 10 s nach scancel noch nicht beendet</translation>
    </message>
    <message>
        <source>the solver line %1 is not a command</source>
        <translation>die Löserzeile %1 ist kein Befehl</translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation>ein symbolischer Link</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <source>%1 is %2, not a regular file; it is left alone</source>
        <translation>%1 ist %2, keine reguläre Datei, und bleibt unangetastet</translation>
    </message>
    <message>
        <source>%1 is not a file name inside the working folder</source>
        <translation>%1 ist kein Dateiname im Arbeitsordner</translation>
    </message>
    <message>
        <source>cannot %1 %2: %3</source>
        <translation>%2 kann nicht %1 werden: %3</translation>
    </message>
    <message>
        <source>use</source>
        <translation>verwendet</translation>
    </message>
    <message>
        <source>cannot use %1: %2</source>
        <translation>%1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>lock</source>
        <translation>gesperrt</translation>
    </message>
    <message>
        <source>read</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is larger than %2 bytes</source>
        <translation>%1 ist größer als %2 Bytes</translation>
    </message>
    <message>
        <source>write</source>
        <translation>geschrieben</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>remove</source>
        <translation>entfernt</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>%1 kann nicht entfernt werden: %2</translation>
    </message>
    <message>
        <source>keep</source>
        <translation>beiseitegelegt</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>zurückgelegt</translation>
    </message>
    <message>
        <source>clean up</source>
        <translation>aufgeräumt</translation>
    </message>
    <message>
        <source>cannot list %1: %2</source>
        <translation>%1 kann nicht aufgelistet werden: %2</translation>
    </message>
    <message>
        <source>The folder that processes write their files into (default: the current folder).</source>
        <translation>Der Ordner, in den Prozesse ihre Dateien schreiben (Vorgabe: der aktuelle Ordner).</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>stopped as the program ended</source>
        <translation>angehalten, als das Programm endete</translation>
    </message>
    <message>
        <source>cannot open %1: there is no such file</source>
        <translation>%1 kann nicht geöffnet werden: diese Datei gibt es nicht</translation>
    </message>
    <message>
        <source>cannot open %1: it is not a readable file</source>
        <translation>%1 kann nicht geöffnet werden: es ist keine lesbare Datei</translation>
    </message>
    <message>
        <source>%1 is open already</source>
        <translation>%1 ist bereits geöffnet</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>opened %1: %2</source>
        <translation>%1 geöffnet: %2</translation>
    </message>
    <message>
        <source>opened %1 in unit system %2: %3</source>
        <translation>%1 im Einheitensystem %2 geöffnet: %3</translation>
    </message>
    <message>
        <source>with it %1 %2: %3</source>
        <translation>damit %1 %2: %3</translation>
    </message>
    <message>
        <source>with it %1 %2 in unit system %3: %4</source>
        <translation>damit %1 %2 im Einheitensystem %3: %4</translation>
    </message>
    <message>
        <source>closed %1 %2</source>
        <translation>%1 %2 geschlossen</translation>
    </message>
    <message>
        <source>written</source>
        <translation>geschrieben</translation>
    </message>
    <message>
        <source>queued</source>
        <translation>eingereiht</translation>
    </message>
    <message>
        <source>running</source>
        <translation>laufend</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>beendet</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>job %1</source>
        <translation>Job %1</translation>
    </message>
    <message>
        <source>process %1 has printed %2 lines; the rest is not shown, and %3 could not be written</source>
        <translation>Prozess %1 hat %2 Zeilen ausgegeben; der Rest wird nicht angezeigt, und %3 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>process %1 has printed %2 lines; the rest is only in %3</source>
        <translation>Prozess %1 hat %2 Zeilen ausgegeben; der Rest steht nur in %3</translation>
    </message>
    <message>
        <source>wrote %1 and %2</source>
        <translation>%1 und %2 geschrieben</translation>
    </message>
    <message>
        <source>%1; the files stay in %2</source>
        <translation>%1; die Dateien bleiben in %2</translation>
    </message>
    <message>
        <source>process %1 is running; wait for it or clean it up before writing its input again</source>
        <translation>Prozess %1 läuft; warten Sie auf ihn oder räumen Sie ihn auf, bevor Sie seine Eingabe erneut schreiben</translation>
    </message>
    <message>
        <source>removed %1</source>
        <translation>%1 entfernt</translation>
    </message>
    <message>
        <source>what the input of %1 replaced stays in %2</source>
        <translation>was die Eingabe von %1 ersetzt hat, bleibt in %2</translation>
    </message>
    <message>
        <source>restored %1</source>
        <translation>%1 wiederhergestellt</translation>
    </message>
    <message>
        <source>process %1 has ended (%2); clean it up before starting it again</source>
        <translation>Prozess %1 ist beendet (%2); räumen Sie ihn auf, bevor Sie ihn erneut starten</translation>
    </message>
    <message>
        <source>cannot start process %1: %2</source>
        <translation>Prozess %1 kann nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>started process %1 (%2): %3</source>
        <translation>Prozess %1 gestartet (%2): %3</translation>
    </message>
    <message>
        <source>cannot stop process %1: %2</source>
        <translation>Prozess %1 kann nicht angehalten werden: %2</translation>
    </message>
    <message>
        <source>stopped process %1</source>
        <translation>Prozess %1 angehalten</translation>
    </message>
    <message>
        <source>what the start of %1 moved aside stays in %2</source>
        <translation>was der Start von %1 beiseitegelegt hat, bleibt in %2</translation>
    </message>
    <message>
        <source>took back the start of process %1</source>
        <translation>Start von Prozess %1 zurückgenommen</translation>
    </message>
    <message>
        <source>process %1 has finished</source>
        <translation>Prozess %1 ist beendet</translation>
    </message>
    <message>
        <source>process %1 was cancelled</source>
        <translation>Prozess %1 wurde abgebrochen</translation>
    </message>
    <message>
        <source>the state of process %1 is unknown: %2; cleanup cancels it</source>
        <translation>der Zustand des Prozesses %1 ist unbekannt: %2; cleanup bricht ihn ab</translation>
    </message>
    <message>
        <source>process %1 failed: %2; its output is in %3</source>
        <translation>Prozess %1 ist fehlgeschlagen: %2; seine Ausgabe steht in %3</translation>
    </message>
    <message>
        <source>there is no process %1; start it first</source>
        <translation>es gibt keinen Prozess %1; starten Sie ihn zuerst</translation>
    </message>
    <message>
        <source>process %1 has not been started; start it first</source>
        <translation>Prozess %1 wurde nicht gestartet; starten Sie ihn zuerst</translation>
    </message>
    <message>
        <source>process %1 is %2 for %3 s</source>
        <translation>Prozess %1 ist seit %3 s %2</translation>
    </message>
    <message>
        <source>waiting for process %1 was interrupted; it goes on</source>
        <translation>das Warten auf Prozess %1 wurde unterbrochen; er läuft weiter</translation>
    </message>
    <message>
        <source>summary of process %1: %2</source>
        <translation>Zusammenfassung von Prozess %1: %2</translation>
    </message>
    <message>
        <source>%1 was changed outside since it was written; it is kept as it is</source>
        <translation>%1 wurde seit dem Schreiben von außen geändert; die Datei bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>there is no process %1 to clean up</source>
        <translation>es gibt keinen Prozess %1 zum Aufräumen</translation>
    </message>
    <message numerus="yes">
        <source>cleaned up process %1 (%n file(s) removed)</source>
        <translation>
            <numerusform>Prozess %1 aufgeräumt (%n Datei entfernt)</numerusform>
            <numerusform>Prozess %1 aufgeräumt (%n Dateien entfernt)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 has appeared since the clean-up; it is left alone, and the files stay in %2</source>
        <translation>%1 ist seit dem Aufräumen hinzugekommen und bleibt unangetastet; die Dateien bleiben in %2</translation>
    </message>
    <message numerus="yes">
        <source>restored process %1 and %n file(s)</source>
        <translation>
            <numerusform>Prozess %1 und %n Datei wiederhergestellt</numerusform>
            <numerusform>Prozess %1 und %n Dateien wiederhergestellt</numerusform>
        </translation>
    </message>
    <message>
        <source>process %1 was still running; it is stopped</source>
        <translation>Prozess %1 lief noch; er wird angehalten</translation>
    </message>
    <message>
        <source>%1; the processes are not saved</source>
        <translation>%1; die Prozesse werden nicht gespeichert</translation>
    </message>
    <message>
        <source>the program that ran it has ended</source>
        <translation>das Programm, das ihn ausführte, ist beendet</translation>
    </message>
    <message>
        <source>job %1 cannot be watched</source>
        <translation>Job %1 kann nicht beobachtet werden</translation>
    </message>
    <message numerus="yes">
        <source>%n process(es) of an earlier session in %1</source>
        <translation>
            <numerusform>%n Prozess einer früheren Sitzung in %1</numerusform>
            <numerusform>%n Prozesse einer früheren Sitzung in %1</numerusform>
        </translation>
    </message>
</context>
</TS>
