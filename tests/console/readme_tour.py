#!/usr/bin/python3
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
"""The console tour of the README runs as written and prints what the README shows.

Usage: readme_tour.py [--write] README.md DZCONSOLE WORK_DIR
With --write, the README's printed output is replaced with what the tour printed, once it has
run through (lines that differ in the solver's numbers only are left as they are); read the
difference before committing it. The numbers of dzsolver's mesh and summary lines are compared
as # (gmsh meshes with as many threads as the machine has cores, and with more than two the
mesh, and the values computed on it, vary from run to run), so the README shows those of one
run."""

import difflib
import os
import re
import subprocess
import sys

arguments = sys.argv[1:]
write = arguments[:1] == ["--write"]
readme, console, work = arguments[1:] if write else arguments
text = open(readme, encoding="utf-8").read()
start = text.index("A tour, from the checkout")
blocks = list(re.finditer(r"```\n(.*?)```", text[start:], re.S))[:2]
command, expected = (block.group(1) for block in blocks)
lines = command.splitlines(True)
assert lines[0] == "scripts/console --version\n", lines[0]
# The built program stands in for the build step; the scratch folder is the test's own.
script = "".join(lines[1:]).replace("build-console/console/dzconsole", console)
script = script.replace("/tmp/dz-tour", work)
# The tour starts in the checkout, where the worked example is.
script = script.replace(" examples/", " " + os.path.join(os.path.dirname(os.path.abspath(readme)), "examples/"))
expected = expected.replace("/tmp/dz-tour", work)
# A Qt 6 build names itself as it is installed (dzconsole-qt6 1.0.0).
name = os.path.basename(console)
expected = re.sub(r"^dzconsole ", name + " ", expected)
version = subprocess.run([console, "--version"], stdout=subprocess.PIPE, text=True).stdout
subprocess.run(["rm", "-rf", work], check=True)
run = subprocess.run(["bash", "-c", script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                     text=True)
actual = version + run.stdout


def varying(output):
    """The output with the numbers of dzsolver's mesh and summary lines as #."""
    return re.sub(r"(?m)^(info: \S+: (mesh|summary): |info: summary of process |\s+summary: ).*$",
                  lambda line: re.sub(r"([ (,])-?\d+(\.\d*)?(e[-+]?\d+)?", r"\1#", line.group(0)),
                  output)


if run.returncode != 0 or varying(actual) != varying(expected):
    if write and run.returncode == 0:
        printed = actual.replace(work, "/tmp/dz-tour")
        printed = re.sub(r"^" + re.escape(name) + " ", "dzconsole ", printed).splitlines(True)
        # Lines that differ in the solver's numbers only stay as the README has them.
        shown = blocks[1].group(1).splitlines(True)
        matcher = difflib.SequenceMatcher(None, [varying(line) for line in shown],
                                          [varying(line) for line in printed], autojunk=False)
        printed = "".join("".join(shown[i1:i2] if tag == "equal" else printed[j1:j2])
                          for tag, i1, i2, j1, j2 in matcher.get_opcodes())
        begin, end = (start + blocks[1].start(1), start + blocks[1].end(1))
        with open(readme, "w", encoding="utf-8") as f:
            f.write(text[:begin] + printed + text[end:])
        sys.exit("wrote what the tour printed into %s" % readme)
    sys.exit("the tour printed (status %d):\n%s\nexpected:\n%s"
             % (run.returncode, actual, expected))
