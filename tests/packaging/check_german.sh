#!/bin/sh
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
# check_german.sh DZCONSOLE DZSTUDIO EXAMPLES: under a German locale both programs show German texts: the
# options, the vocabulary's descriptions in help, a usage error. Under the C locale they stay
# English.
set -u
console=$1
studio=$2
# The worked example, which start needs to write a process's input.
open="open project $3/plate/plate.project"
failures=0

# expect WHAT TEXT OUTPUT: OUTPUT contains TEXT.
expect() {
    case $3 in
        *"$2"*) ;;
        *) echo "$1: \"$2\" not in:"; echo "$3"; failures=1 ;;
    esac
}

unset LC_ALL LC_MESSAGES LANGUAGE
export QT_QPA_PLATFORM=offscreen
export LANG=de_DE.UTF-8
expect "dzconsole --help" "Jede Zeile vor ihrer Ausgabe anzeigen." "$("$console" --help)"
expect "dzconsole --help (Qt's own texts)" "Zeigt Versionsinformation an." "$("$console" --help)"
expect "help" "Das angegebene Projekt wird geöffnet." \
    "$(echo help | "$console")"
expect "help, the directives" "Direktiven: \\undo [n]" "$(echo help | "$console")"
expect "\\?" "\\abort        die offene Gruppe verwerfen" "$(printf '%s\n' '\?' | "$console")"
# The session's own texts, beside the library's.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'solver=sh -c "exec sleep 600" {name}\n' >"$work/dz.conf"
expect "nothing to undo" "nichts rückgängig zu machen" \
    "$(printf '%s\n' '\undo' | "$console" --workdir "$work" 2>&1)"
expect "undid:, a listing of processes" "rückgängig gemacht: start b" \
    "$(printf '%s\n' "$open" 'start a' 'start b' '\undo' '\processes' |
        "$console" --workdir "$work" 2>&1)"
expect "file(s)" ", 3 Dateien" \
    "$(printf '%s\n' "$open" 'start c' '\processes' | "$console" --workdir "$work" 2>&1)"
expect "did you mean" "meinten Sie start?" "$(echo 'strat a' | "$console" --workdir "$work" 2>&1)"
expect "a missing working folder" "den Arbeitsordner \"/no/such/folder\" gibt es nicht" \
    "$("$console" --workdir /no/such/folder 2>&1)"
expect "dzstudio --help" "Rückgängig und Wiederholen im Menü Bearbeiten" "$("$studio" --help 2>&1)"
expect "dzstudio, a missing working folder" "den Arbeitsordner \"/no/such/folder\" gibt es nicht" \
    "$("$studio" --workdir /no/such/folder 2>&1)"

export LANG=C.UTF-8
expect "help under C" "The passed project will be opened." \
    "$(echo help | "$console")"
expect "\\? under C" "\\abort        drop the open group" "$(printf '%s\n' '\?' | "$console")"
exit $failures
