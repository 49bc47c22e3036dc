#!/bin/bash
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
# Runs one console session in a fresh folder with a few input files, and compares what the
# program printed, its exit status and the files it left with the expected text.
#
# Usage: run_session.sh CONSOLE SESSION.dz WORK_DIR
# Header lines of a session, all optional:
#   # args: ARG...     extra command-line arguments (word-split by the shell)
#   # mode: script     pass the session as a script file instead of standard input
#   # status: N        the expected exit status (default 0)
#   # setup: COMMAND   a shell command run in the folder before the program
#   # limit: ULIMIT    ulimit options for the program only, such as -f 0
#   # after: COMMAND   a shell command run afterwards; what it prints is compared too
# Both folders get a dz.conf whose solver prints nothing and runs until it is stopped, so that a
# run's state is the same on every machine; a setup command can replace or remove it (removed,
# the real dzsolver runs, for a run that is waited for). The numbers of dzsolver's mesh and
# summary lines, and of the summary that wait and \processes show, show as #: a run repeats
# them, but the last digits of a solve may differ between processors.
set -u
console=$1 session=$2 work=$3
expected=${session%.dz}.expected

plate=$(cd "$(dirname "$0")/../../examples/plate" && pwd)
rm -rf "$work"
mkdir -p "$work/out" "$work/my dir"
cd "$work" || exit 1
here=$(pwd -P)
# A number in dzsolver's mesh and summary lines, with what comes before it.
number='([ (,])-?[0-9]+(\.[0-9]*)?(e[-+]?[0-9]+)?'
# Real objects of the worked example: open reads each file whole. Its project is a complete
# model (open project plate.project), from which writeinput and start write a deck.
cp "$plate/plate.step" part.stp
cp "$plate/ramp.trj" path.traj
cp "$plate/steel.mat" steel.mat
cp "$plate/clamp.nset" "$plate/pull.nset" .
cp "$plate/plate.project" "$plate/plate.step" "$plate/ramp.trj" .
printf 'analysis = static\nnodeset = ../clamp.nset\n' >"my dir/a b.project"
printf 'analysis = static\nnodeset = pull.nset\n' >part.project
# Runs at once as many as the sessions start, however few cores the machine has.
printf 'solver=sh -c "exec sleep 600" {name}\njobs=16\n' | tee dz.conf >out/dz.conf

header() { sed -n "s/^# $1: //p" "$session"; }
args=$(header args)
mode=$(header mode)
status=$(header status)
limit=$(header limit)
while IFS= read -r command; do
    eval "$command" || { echo "setup failed: $command"; exit 1; }
done < <(header setup)

if [ "$mode" = script ]; then
    # Copied in, so that messages name it the same way on every machine.
    cp "$session" script.dz
    source_args=(script.dz)
    input=/dev/null
else
    source_args=()
    input=$session
fi
# The output goes through pipes, so that a file size limit of the program does not apply to it.
# The error stream's reader is a job of this shell, so that it can be waited for: a process
# substitution on the program's side of the pipeline would belong to that subshell instead.
mkfifo stderr.pipe
cat stderr.pipe >stderr.txt &
stderr_reader=$!
# shellcheck disable=SC2086
( { [ -z "$limit" ] || ulimit $limit; } && exec "$console" $args "${source_args[@]}" ) \
    2>stderr.pipe <"$input" | cat >stdout.txt
actual_status=${PIPESTATUS[0]}
wait "$stderr_reader"
rm stderr.pipe

{
    cat stdout.txt
    echo "--- exit status $actual_status"
    if [ -s stderr.txt ]; then
        echo "--- standard error"
        cat stderr.txt
    fi
    # A deck that writeinput wrote shows its head, which names the job and the files it was
    # written from (the folder as $work); the mesh of a run only its name; any other file whole.
    find . -name '*.inp' -type f | LC_ALL=C sort | while IFS= read -r file; do
        echo "--- ${file#./}"
        if [ "${file%.mesh.inp}" != "$file" ]; then
            continue
        elif head -n 1 "$file" | grep -q '^\*\* CalculiX input of the job .*, written by writeinput'; then
            while IFS= read -r line && [ "${line#\*\*}" != "$line" ]; do
                echo "${line//"$here"/\$work}"
            done <"$file"
        else
            cat "$file"
        fi
    done
    while IFS= read -r command; do
        echo "--- after: $command"
        eval "$command" 2>&1
    done < <(header after)
} | sed -E "/^(info: [^ ]+: (mesh|summary): |info: summary of process |[[:space:]]+summary: )/s/$number/\\1#/g" >actual.txt

if [ ! -f "$expected" ]; then
    echo "no $expected; the session printed:"
    cat actual.txt
    exit 1
fi
if ! diff -u "$expected" actual.txt; then
    echo "the session printed something else than expected"
    exit 1
fi
if [ "$actual_status" != "${status:-0}" ]; then
    echo "exit status $actual_status, expected ${status:-0}"
    exit 1
fi
