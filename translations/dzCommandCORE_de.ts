<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>The main window application will be closed.</source>
        <translation>Das Hauptfenster der Anwendung wird geschlossen.</translation>
    </message>
    <message>
        <source>All available commands listed with their description.</source>
        <translation>Alle verfügbaren Befehle werden mit ihrer Beschreibung aufgelistet.</translation>
    </message>
    <message>
        <source>All available commands and their syntax are displayed.</source>
        <translation>Alle verfügbaren Befehle werden mit ihrer Syntax angezeigt.</translation>
    </message>
    <message>
        <source>The passed project will be opened.</source>
        <translation>Das angegebene Projekt wird geöffnet.</translation>
    </message>
    <message>
        <source>The passed process will be started.</source>
        <translation>Der angegebene Prozess wird gestartet.</translation>
    </message>
    <message>
        <source>The passed tokens are listed with their types.</source>
        <translation>Die übergebenen Tokens werden mit ihren Arten aufgelistet.</translation>
    </message>
    <message>
        <source>The passed process will be cleand up.</source>
        <translation>Der angegebene Prozess wird aufgeräumt.</translation>
    </message>
    <message>
        <source>The execution will wait till the passed process has finished.</source>
        <translation>Die Ausführung wartet, bis der angegebene Prozess beendet ist.</translation>
    </message>
    <message>
        <source>The solver input files for the passed process will be written.</source>
        <translation>Die Eingabedateien des Lösers für den angegebenen Prozess werden geschrieben.</translation>
    </message>
</context>
</TS>
