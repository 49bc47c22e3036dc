#!/usr/bin/env python3
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
"""studio_signals.py DZSTUDIO WORK EXAMPLES: dzstudio, ended by SIGTERM or SIGHUP (logging out, systemd)
within a second of starting its runs, stops them and saves them as stopped, then ends by that
signal, as dzconsole does."""
import os
import shutil
import signal
import subprocess
import sys
import time

studio, work, examples = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []
for number in (signal.SIGTERM, signal.SIGHUP):
    folder = os.path.join(work, number.name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "dz.conf"), "w") as conf:
        # Each run says its process id, so that the test can tell whether it still runs.
        conf.write("solver=sh -c 'echo $$ > \"$0.pid\"; exec sleep 600' {name}\n")
    with open(os.path.join(folder, "runs.dz"), "w") as script:
        # The worked example, from which start writes the runs' input.
        script.write("open project \"%s\"\nstart a\nstart b\n"
                     % os.path.join(examples, "plate", "plate.project"))
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    program = subprocess.Popen([studio, "--workdir", folder, "runs.dz"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pids = []
    deadline = time.monotonic() + 20
    while len(pids) < 2 and time.monotonic() < deadline:
        pids = []
        for name in ("a", "b"):
            try:
                with open(os.path.join(folder, name + ".pid")) as file:
                    pids.append(int(file.read()))
            except (OSError, ValueError):
                pass
        time.sleep(0.02)
    program.send_signal(number)
    try:
        status = program.wait(20)
    except subprocess.TimeoutExpired:
        program.kill()
        status = "still running"
    if status != -number:
        failures.append("%s: dzstudio ended with %s, not by the signal" % (number.name, status))
    if len(pids) < 2:
        failures.append("%s: the runs did not start" % number.name)
    for pid in pids:
        try:
            os.kill(pid, 0)
            failures.append("%s: run %d goes on after dzstudio ended" % (number.name, pid))
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        with open(os.path.join(folder, ".dzprocesses")) as file:
            saved = file.read()
    except OSError:
        saved = ""
    if saved.count('"state":"cancelled"') != 2 or "stopped as the program ended" not in saved:
        failures.append("%s: the runs are not saved as stopped:\n%s" % (number.name, saved))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
