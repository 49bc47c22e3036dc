<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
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
        <source>give either -c lines or a script, not both</source>
        <translation>entweder Zeilen mit -c oder ein Skript angeben, nicht beides</translation>
    </message>
    <message>
        <source>Append every applied line to this file as it is applied; an undo or redo is appended as an \undo or \redo line, so that the file replays the session.</source>
        <translation>Jede angewandte Zeile sofort an diese Datei anhängen; ein Rückgängig oder Wiederholen wird als Zeile \undo oder \redo angehängt, sodass die Datei die Sitzung wiederholt.</translation>
    </message>
    <message>
        <source>the script was interrupted</source>
        <translation>das Skript wurde unterbrochen</translation>
    </message>
</context>
</TS>
