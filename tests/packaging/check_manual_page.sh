#!/bin/sh
# check_manual_page.sh PROGRAM PAGE: the page renders with man -l, and every option that
# PROGRAM --help lists (-x and --long) appears in it.
set -eu
program=$1
page=$2
rendered=$(LC_ALL=C MANWIDTH=200 man -l "$page" 2>&1 | col -b)
case $rendered in
    *NAME*OPTIONS*) ;;
    *) echo "man -l $page did not render a page with NAME and OPTIONS:"; echo "$rendered"; exit 1 ;;
esac
help=$("$program" --help)
# The options are the words starting with - at the start of the --help lines that list them.
options=$(printf '%s\n' "$help" | sed -n 's/^  \(-[^ ].*\)$/\1/p' |
    sed 's/  .*//; s/<[^>]*>//g; s/,/ /g')
missing=""

for option in $options; do

    if ! printf '%s\n' "$rendered" | grep -q -e "\(^\|[^-[:alnum:]]\)$option\([^-[:alnum:]]\|$\)"; then
        missing="$missing $option"
    fi
done
if [ -z "$options" ]; then
    echo "$program --help lists no option:"; echo "$help"; exit 1
fi
if [ -n "$missing" ]; then
    echo "$page does not describe these options of $program --help:$missing"
    exit 1
fi
echo "$page describes every option of $program --help"
