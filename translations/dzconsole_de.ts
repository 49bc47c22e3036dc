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
    <name>dzconsole</name>
    <message>
        <source>Try &apos;dzconsole --help&apos; for more information.</source>
        <translation>Mehr dazu mit &apos;dzconsole --help&apos;.</translation>
    </message>
    <message>
        <source>Runs command lines of the dzCommandCORE command language, typed at a prompt or read from a script or standard input. Type help for the commands.</source>
        <translation>Führt Befehlszeilen der Befehlssprache von dzCommandCORE aus, an der Eingabeaufforderung eingegeben oder aus einem Skript oder der Standardeingabe gelesen. help listet die Befehle.</translation>
    </message>
    <message>
        <source>End at the first error, with exit status 1 (scripts and piped input).</source>
        <translation>Beim ersten Fehler mit Status 1 enden (Skripte und weitergeleitete Eingabe).</translation>
    </message>
    <message>
        <source>Print each line before its output.</source>
        <translation>Jede Zeile vor ihrer Ausgabe anzeigen.</translation>
    </message>
    <message>
        <source>A file of command lines to run, one per line; - for standard input.</source>
        <translation>Eine Datei mit auszuführenden Befehlszeilen, eine je Zeile; - für die Standardeingabe.</translation>
    </message>
    <message>
        <source>give at most one script</source>
        <translation>höchstens ein Skript angeben</translation>
    </message>
    <message>
        <source>the working folder %1 does not exist</source>
        <translation>den Arbeitsordner %1 gibt es nicht</translation>
    </message>
    <message>
        <source>%1 is a folder, not a script</source>
        <translation>%1 ist ein Ordner, kein Skript</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>dzconsole %1: type help for the commands, exit to leave.</source>
        <translation>dzconsole %1: help listet die Befehle, exit beendet.</translation>
    </message>
    <message>
        <source>interrupted</source>
        <translation>unterbrochen</translation>
    </message>
    <message>
        <source>Run this command line (repeatable, in order), then exit.</source>
        <translation>Diese Befehlszeile ausführen (wiederholbar, der Reihe nach), dann beenden.</translation>
    </message>
    <message>
        <source>Append every applied line to this file as it is applied; an undone step is appended as a comment.</source>
        <translation>Jede angewandte Zeile sofort an diese Datei anhängen; ein rückgängig gemachter Schritt wird als Kommentar angehängt.</translation>
    </message>
    <message>
        <source>give either -c lines or a script, not both</source>
        <translation>entweder Zeilen mit -c oder ein Skript angeben, nicht beides</translation>
    </message>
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
        <source>Directives: %1</source>
        <translation>Direktiven: %1</translation>
    </message>
</context>
</TS>
