<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>dzWidgets::dzCommandLine</name>
    <message>
        <source>Type a command line and press Enter</source>
        <translation>Eine Befehlszeile eingeben und Enter drücken</translation>
    </message>
    <message>
        <source>Type a command, such as %1, and press Enter</source>
        <translation>Einen Befehl wie %1 eingeben und Enter drücken</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzHelpDialog</name>
    <message>
        <source>Commands</source>
        <translation>Befehle</translation>
    </message>
    <message>
        <source>Filter by word or description</source>
        <translation>Nach Wort oder Beschreibung filtern</translation>
    </message>
    <message>
        <source>Command words</source>
        <translation>Befehlswörter</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Syntax</source>
        <translation>Syntax</translation>
    </message>
    <message>
        <source>No command fits the filter.</source>
        <translation>Kein Befehl passt zum Filter.</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzMessageLog</name>
    <message>
        <source>Show or hide the messages of kind %1</source>
        <translation>Meldungen der Art %1 zeigen oder ausblenden</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Remove every entry from the log</source>
        <translation>Alle Einträge aus dem Protokoll entfernen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzMessageLogView</name>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzUndoActions</name>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig %1</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen %1</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzUnitSystemButton</name>
    <message>
        <source>Insert a unit-system token (dimension,unitindex) at the cursor (Alt+U)</source>
        <translation>Ein Einheitensystem-Token (Dimension,Einheitenindex) an der Schreibmarke einfügen (Alt+U)</translation>
    </message>
</context>
<context>
    <name>dzWidgets::dzUnitSystemPicker</name>
    <message>
        <source>Insert</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>&amp;Dimension</source>
        <translation>&amp;Dimension</translation>
    </message>
    <message>
        <source>&amp;Unit system</source>
        <translation>&amp;Einheitensystem</translation>
    </message>
    <message>
        <source>Token: none</source>
        <translation>Token: keines</translation>
    </message>
    <message>
        <source>Token: %1</source>
        <translation>Token: %1</translation>
    </message>
</context>
</TS>
