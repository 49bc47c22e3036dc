#!/usr/bin/python3
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
"""Runs that must not get lost. A console killed with SIGKILL while its run goes: the next session
finds the run by the process group it recorded, shows it as orphaned, follows it with wait and
stops it (the whole group) with cleanup before it removes any of its files; a recorded group whose
leader is another process now (the id reused) is not taken for the run. Two consoles in one
working folder: the second says that it is read-only and changes nothing, so that the first one's
processes are never written over."""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

console, work = sys.argv[1], sys.argv[2]
failures = []
# The worked example's model, opened from outside the working folder, whose listing is checked.
model = 'open project "%s"' % os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", "..", "examples", "plate", "plate.project"))


def gone(pid):
    """No such process, or one that has ended and waits for its parent to collect it."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def recorded(folder, name):
    """Whether the saved list holds process name with the process group of its run."""
    try:
        with open(os.path.join(folder, ".dzprocesses")) as f:
            return any(record["name"] == name and record.get("group") for record in json.load(f))
    except (FileNotFoundError, ValueError):
        return False


def killed_session(folder, body):
    """Starts process j with the solver body in a console, and kills the console once the solver
    has written its pids and the console has saved the run; returns the pids."""
    pid_file = os.path.join(os.path.dirname(folder), "pid")
    solver = "sh -c '%s' %s" % (body, pid_file)
    first = subprocess.Popen([console, "--workdir", folder, "--solver", solver],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    first.stdin.write(("%s\nstart j\n" % model).encode())
    first.stdin.flush()
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not (
            os.path.exists(pid_file) and os.path.getsize(pid_file) > 0 and recorded(folder, "j")):
        time.sleep(0.02)
    first.kill()
    first.wait()
    with open(pid_file) as f:
        return [int(word) for word in f.read().split()]


def session(folder, *lines):
    args = [console, "--workdir", folder]
    for line in lines:
        args += ["-c", line]
    return subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=60).stdout


def check(case, condition, what, output):
    if not condition:
        failures.append("%s: %s\n%s" % (case, what, output))


# Each case: the solver's body, what to do to the saved list, the lines of the next session,
# what it must say, and whether the solver (with the child it left in the background) must be
# gone after it.
cases = [
    ("cleanup stops the orphaned run before removing its files",
     'sleep 600 & echo $$ $! >"$0"; exec sleep 600', None, ["\\processes", "cleanup j"],
     ['j  running (orphaned)', 'info: stopped process "j"',
      'info: cleaned up process "j" (3 file(s) removed)'], True),
    ("wait follows the orphaned run to its end",
     'echo $$ >"$0"; exec sleep 1', None, ["wait j"],
     ['the state of process "j" is unknown: it has ended; its exit status went with the program '
      'that started it'], True),
    ("a reused process id is not the run",
     'echo $$ >"$0"; exec sleep 600', "groupStart", ["\\processes"],
     ['j  cancelled (the program that ran it has ended)'], False),
]

for case, body, change, lines, said, stopped in cases:
    shutil.rmtree(work, ignore_errors=True)
    folder = os.path.join(work, "w")
    os.makedirs(folder)
    pids = killed_session(folder, body)
    if change:
        path = os.path.join(folder, ".dzprocesses")
        with open(path) as f:
            records = json.load(f)
        for record in records:
            record[change] = str(int(record.get(change, "0")) + 1)
        with open(path, "w") as f:
            json.dump(records, f)
    alive = not any(gone(pid) for pid in pids)
    output = session(folder, *lines)
    check(case, alive, "the run ended with its console", output)
    for text in said:
        check(case, text in output, "expected " + repr(text), output)
    for pid in pids:
        check(case, gone(pid) == stopped,
              "process %d is %s" % (pid, "going" if stopped else "gone"), output)
        if not gone(pid):
            os.kill(pid, signal.SIGKILL)
    if "cleanup j" in lines:
        check(case, os.listdir(folder) == [], "files left: %s" % os.listdir(folder), output)

# Two sessions in one folder.
shutil.rmtree(work, ignore_errors=True)
folder = os.path.join(work, "w")
os.makedirs(folder)
listing = os.path.join(folder, ".dzprocesses")
first = subprocess.Popen([console, "--workdir", folder, "--solver", "sh -c 'exec sleep 600'"],
                         stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
# A start is saved at once.
first.stdin.write("%s\nstart a\n" % model)
first.stdin.flush()
deadline = time.monotonic() + 10
while time.monotonic() < deadline and not (
        os.path.exists(listing) and '"a"' in open(listing).read()):
    time.sleep(0.02)
output = session(folder, model, "writeinput b", "\\processes")
case = "a second session"
check(case, "another session (process %d) works in" % first.pid in output
      and "this one is read-only: it changes no process and saves nothing" in output,
      "expected the read-only error", output)
check(case, "  a  running" in output, "expected the first session's process shown", output)
check(case, not os.path.exists(os.path.join(folder, "b.inp")), "b.inp was written", output)
first.stdin.write("writeinput c\n")
first.stdin.close()
first.wait(timeout=60)
with open(listing) as f:
    names = sorted(record["name"] for record in json.load(f))
check(case, names == ["a", "c"], "saved: %s" % names, output)
check(case, not os.path.exists(os.path.join(folder, ".dzlock")), "the lock stays", output)
# Once the first has ended, a session works there again.
output = session(folder, model, "writeinput b")
with open(listing) as f:
    names = sorted(record["name"] for record in json.load(f))
check(case, names == ["a", "b", "c"], "saved after the first: %s" % names, output)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
