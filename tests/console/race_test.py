#!/usr/bin/python3
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
"""The real console against someone who shares its working folder: while dzconsole runs a script
of many writeinput lines, other processes flip job.inp between missing and a link to a file
outside, for a few seconds. The file outside must never be written. Then the console is killed
half-way with SIGKILL, and the next start must leave no temporary file of its writes."""

import glob
import multiprocessing
import os
import shutil
import signal
import subprocess
import sys

console, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
folder = os.path.join(work, "w")
os.makedirs(folder)
outside = os.path.join(work, "outside.txt")
with open(outside, "w") as f:
    f.write("keep\n")
# The worked example's model, beside the working folder: each writeinput writes its deck.
plate = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "plate")
for name in os.listdir(plate):
    shutil.copy(os.path.join(plate, name), work)
script = os.path.join(work, "script.dz")
with open(script, "w") as f:
    f.write("open project ../plate.project\n" + "writeinput job\n" * 20000)
link = os.path.join(folder, "job.inp")


def flip(stop, counts, index):
    """Puts the link under the name and takes it away again, as fast as it can."""
    while not stop.is_set():
        try:
            os.symlink(outside, link)
        except FileExistsError:
            pass
        try:
            os.unlink(link)
        except FileNotFoundError:
            pass
        counts[index] += 1


def run(seconds, end_signal):
    """Runs the script for at most seconds while the link flips, then ends it by end_signal;
    returns the flips and the decks written."""
    said = os.path.join(work, "said.txt")
    with open(said, "w") as output:
        program = subprocess.Popen([console, "--workdir", "w", "script.dz"], cwd=work,
                                   stdout=output, stderr=subprocess.DEVNULL)
    stop = multiprocessing.Event()
    counts = multiprocessing.Array("l", 2)
    flippers = [multiprocessing.Process(target=flip, args=(stop, counts, i)) for i in range(2)]
    for flipper in flippers:
        flipper.start()
    try:
        program.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        program.send_signal(end_signal)
        program.wait()
    stop.set()
    for flipper in flippers:
        flipper.join()
    with open(said) as output:
        return sum(counts), output.read().count('info: wrote "w/job.inp"')


flips, writes = run(3, signal.SIGTERM)
with open(outside) as f:
    assert f.read() == "keep\n", "the file outside the working folder was written"
assert not os.path.islink(outside)
# The link took some of the writes; the others went to the name itself.
assert writes > 0, "no deck was written"
print(f"{flips} flips, {writes} decks written, the file outside is unchanged")

# Killed in the middle of its writes, then started again: nothing of a write is left over.
run(0.5, signal.SIGKILL)
subprocess.run([console, "--workdir", "w", os.devnull], cwd=work, check=True,
               stdout=subprocess.DEVNULL)
left = glob.glob(os.path.join(folder, ".dzwrite-*"))
assert not left, left
print("race test passed")
