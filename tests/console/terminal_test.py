#!/usr/bin/python3
# SPDX-FileCopyrightText: the dzCommandCORE developers
# SPDX-License-Identifier: MIT
"""dzconsole at a real prompt, through a pseudo-terminal: Tab completion of command and type
words, the prompt, colours, the progress bar, history kept across runs, Ctrl-C at the prompt and
during a command, a hang-up, the group prompt, UTF-8 under the C locale, a file changed outside
the program, file completion from the working folder, a failed line in a group, \\abort and \\q."""

import signal

import os
import shutil
import sys
import time

import pexpect

console, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
# The worked example's model, its project under the name typed below: start writes its deck.
plate = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "plate")
for name in os.listdir(plate):
    shutil.copy(os.path.join(plate, name), work)
shutil.copy(os.path.join(plate, "plate.project"), os.path.join(work, "part.project"))


def solver(line):
    """The solver that the next session runs, through the working folder's dz.conf."""
    with open(os.path.join(work, "dz.conf"), "w") as f:
        f.write("solver=%s\njobs=16\n" % line)


# Progress lines a second apart, so that the bar is seen moving while wait runs.
solver("sh -c 'for p in 0 50 100; do echo \"progress: $p%\"; sleep 1; done' {name}")

env = dict(os.environ, HOME=work, TERM="xterm")
env.pop("NO_COLOR", None)


def start(extra_env=None, args=()):
    child = pexpect.spawn(console, list(args), cwd=work, env=dict(env, **(extra_env or {})), encoding="utf-8", timeout=10,
                          dimensions=(24, 100))
    child.logfile_read = sys.stdout
    child.expect_exact("dz> ")
    return child


def open_model(child):
    """Opens the model, so that a start can write the deck."""
    child.send("open project part.project\r")
    child.expect_exact('opened project "part.project"')
    child.expect_exact("dz> ")


def end_by_signal(child, number, line):
    """Sends the signal and checks that the program ended by it, with line saved in the history
    (libedit may store a space as \\040)."""
    child.kill(number)
    child.expect(pexpect.EOF)
    child.close()
    assert child.signalstatus == number, (child.exitstatus, child.signalstatus)
    history = open(os.path.join(work, ".dzconsole_history")).read()
    assert line.replace(" ", "\\040") in history or line in history, history


child = start()
# "op" + Tab completes the command word, "pro" + Tab the type word; libedit redraws the line as
# it likes, so the completion shows in what the completed line does.
child.send("op\t")
child.expect_exact("en ")
child.send("pro\t")
child.expect_exact("ject ")
child.send("part.project\r")
child.expect_exact('\x1b[36minfo: \x1b[0mopened project "part.project"')
child.expect_exact("dz> ")
child.send("sta\tjob\r")
child.expect_exact('started process "job"')
child.expect_exact("dz> ")
child.send("wait job\r")
# The bar is redrawn in place on one line.
child.expect_exact("\r[###############---------------]  50%")
child.expect_exact("\r[##############################] 100%")
child.expect_exact('process "job" has finished')
child.expect_exact("dz> ")
child.send("Open\r")
child.expect_exact('\x1b[1;31merror: \x1b[0m"Open" is not a valid command')
child.expect_exact("dz> ")
child.send("exit\r")
child.expect(pexpect.EOF)
child.close()
assert child.exitstatus == 0, child.exitstatus

# The history of the first run is there in the second: up arrow brings back "exit".
history = open(os.path.join(work, ".dzconsole_history")).read()
# libedit writes a space as \040.
assert "wait\\040job" in history or "wait job" in history, history
child = start()
child.send("\x1b[A")
child.expect_exact("exit")
child.send("\r")
child.expect(pexpect.EOF)
child.close()
assert child.exitstatus == 0, child.exitstatus

# Completion by place: a directive, a file name inside quotes, a folder first, a process name.
# The quoted project is the model (a copy of the example's), from which start writes the deck.
os.makedirs(os.path.join(work, "my dir"))
for name in os.listdir(plate):
    shutil.copy(os.path.join(plate, name), os.path.join(work, "my dir"))
os.rename(os.path.join(work, "my dir", "plate.project"), os.path.join(work, "my dir", "a b.project"))
child = start()
child.send("\\his\t")
child.expect_exact("tory ")
child.send("\r")
child.expect_exact("dz> ")
child.send('open project "my\t')
child.expect_exact("dir/")
child.send("a\t")
child.expect_exact('b.project"')
child.send("\r")
child.expect_exact('opened project "my dir/a b.project"')
child.expect_exact("dz> ")
solver('sh -c "exec sleep 600" {name}')
child.send("start job-7\r")
child.expect_exact("dz> ")
child.send("wait job-\t")
child.expect_exact("7 ")
child.send("\x15")  # Ctrl-U drops the line
child.send("exit\r")
child.expect(pexpect.EOF)
child.close()

# Ctrl-C drops the line being typed and gives a new prompt; the program goes on. The solver
# reports no progress after its first line, so the interrupt below arrives while wait runs.
solver('sh -c "echo progress: 0%; exec sleep 600" {name}')
child = start()
open_model(child)
child.send("start dropped")
child.expect_exact("dropped")
child.sendintr()
child.expect_exact("dz> ")
child.send("start kept\r")
child.expect_exact('started process "kept"')
child.expect_exact("dz> ")
# During a command it stops that command, which fails and leaves no step.
child.send("wait kept\r")
child.expect_exact("  0%")
child.sendintr()
child.expect_exact('waiting for process "kept" was interrupted')
child.expect_exact("dz> ")
child.send("\\processes\r")
child.expect(r"kept +running")
child.expect_exact("dz> ")
# A group shows in the prompt until it ends.
child.send("\\begin\r")
child.expect_exact("dz(group)> ")
child.send("start g\r")
child.expect_exact("dz(group)> ")
child.send("\\end\r")
child.expect_exact('started process "g"')
child.expect_exact("dz> ")
# A hang-up ends the program, with the history saved.
child.send("\\history\r")
child.expect_exact("dz> ")
end_by_signal(child, signal.SIGHUP, "start kept")

# While the prompt waits, the runs are followed: what a run prints shows at once, the prompt (with
# what was typed) comes back once on a line of its own, also when the run ends, and \processes
# knows that the run has ended.
solver('sh -c "sleep 0.5; echo done; sleep 0.5" {name}')
child = start()
open_model(child)
seen = []
child.logfile_read = type("Tee", (), {"write": lambda self, text: (seen.append(text), sys.stdout.write(text)),
                                       "flush": lambda self: sys.stdout.flush()})()
child.send("start quick\r")
child.expect_exact('started process "quick"')
child.expect_exact("dz> ")
child.send("tok")
child.expect_exact('quick: done')
child.expect_exact("dz> tok")
time.sleep(1.5)
child.send("\x15\\processes\r")
child.expect(r"quick +finished")
child.expect_exact("dz> ")
child.send("exit\r")
child.expect(pexpect.EOF)
child.close()
assert "dz> dz> " not in "".join(seen), "".join(seen)

# Under the C locale a typed non-ASCII character is kept.
shutil.copy(os.path.join(plate, "plate.project"), os.path.join(work, "caf\u00e9.project"))
child = start({"LANG": "C", "LC_ALL": "C"})
child.send('open project "caf\u00e9.project"\r')
child.expect_exact('opened project "caf\u00e9.project"')
child.expect_exact("dz> ")
# An undo keeps an input file that was changed since it was written.
child.send("writeinput edited\r")
child.expect_exact("wrote")
child.expect_exact("dz> ")
with open(os.path.join(work, "edited.inp"), "a") as f:
    f.write("by hand\n")
child.send("\\undo\r")
child.expect_exact("was changed outside since it was written; it is kept as it is")
child.expect_exact("dz> ")
assert open(os.path.join(work, "edited.inp")).read().endswith("by hand\n")
# Ctrl-D ends the program on a line of its own.
child.sendeof()
child.expect_exact("\r\n")
child.expect(pexpect.EOF)
child.close()
assert child.exitstatus == 0, child.exitstatus

# Files complete from the working folder, not from the current one; a line that fails in a group
# says so at once, \abort drops the group and \q quits.
os.makedirs(os.path.join(work, "run"))
with open(os.path.join(work, "run", "inwork.project"), "w") as f:
    f.write("analysis = static\n")
child = start(args=["--workdir", "run"])
child.send("open project inw\t")
child.expect_exact("ork.project ")
child.send("\r")
child.expect_exact('opened project "inwork.project"')
child.expect_exact("dz> ")
child.send("\\begin\r")
child.expect_exact("dz(group)> ")
child.send("start 12\r")
child.expect_exact("the group will not run; \\abort drops it")
child.expect_exact("dz(group)> ")
child.send("\\ab\t")
child.expect_exact("ort ")
child.send("\r")
child.expect_exact("dropped the group")
child.expect_exact("dz> ")
child.send("\\q\r")
child.expect(pexpect.EOF)
child.close()
assert child.exitstatus == 0, child.exitstatus

# SIGTERM as well ends the program with the history saved.
child = start()
open_model(child)
child.send("start terminated\r")
child.expect_exact("dz> ")
end_by_signal(child, signal.SIGTERM, "start terminated")

# SIGTERM while a group is open says what happened: the program was terminated and the group
# dropped, not that the input ended.
child = start()
child.send("\\begin\r")
child.expect_exact("dz(group)> ")
child.send("start never\r")
child.expect_exact("dz(group)> ")
child.kill(signal.SIGTERM)
child.expect_exact("the program was terminated (SIGTERM) inside \\begin; the open group is dropped: "
                   "its 1 collected command(s) did not run")
child.expect(pexpect.EOF)
assert "input ended" not in child.before, child.before
child.close()
assert child.signalstatus == signal.SIGTERM, (child.exitstatus, child.signalstatus)

# The history file is never written through a link, nor over a file that holds no history: the
# program says so and leaves it alone, also when it was swapped in while the program ran.
history_path = os.path.join(work, ".dzconsole_history")
outside = os.path.join(work, "outside.txt")
for planted in ("link", "notes", "link at exit"):
    with open(outside, "w") as f:
        f.write("keep\n")
    if planted == "link at exit":
        os.remove(history_path)
        child = start()
        os.symlink(outside, history_path)
    else:
        os.remove(history_path)
        if planted == "link":
            os.symlink(outside, history_path)
        else:
            shutil.copy(outside, history_path)
        child = start()
        reason = "is a symbolic link" if planted == "link" else "does not hold a history"
        assert reason in child.before and "left alone" in child.before, child.before
    child.send("start kept\r")
    child.expect_exact("dz> ")
    child.send("exit\r")
    if planted == "link at exit":
        child.expect_exact("is a symbolic link")
    child.expect(pexpect.EOF)
    child.close()
    assert open(outside).read() == "keep\n", planted
    assert os.path.islink(history_path) == (planted != "notes"), planted
    assert open(history_path).read() == "keep\n", planted
os.remove(history_path)
print("\nterminal session passed")
