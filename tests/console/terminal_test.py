#!/usr/bin/python3
"""dzconsole at a real prompt, through a pseudo-terminal: Tab completion of command and type
words, the prompt, colours, the progress bar and history kept across runs."""

import os
import shutil
import sys

import pexpect

console, work = sys.argv[1], sys.argv[2]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
with open(os.path.join(work, "part.stp"), "w") as f:
    f.write("solid\n")

env = dict(os.environ, HOME=work, TERM="xterm")
env.pop("NO_COLOR", None)


def start():
    child = pexpect.spawn(console, cwd=work, env=env, encoding="utf-8", timeout=10,
                          dimensions=(24, 100))
    child.logfile_read = sys.stdout
    child.expect_exact("dz> ")
    return child


child = start()
# "op" + Tab completes the command word, "pro" + Tab the type word; libedit redraws the line as
# it likes, so the completion shows in what the completed line does.
child.send("op\t")
child.expect_exact("en ")
child.send("pro\t")
child.expect_exact("ject ")
child.send("part.stp\r")
child.expect_exact('\x1b[36minfo: \x1b[0mopened project "part.stp"')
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
child.expect_exact('\x1b[1;31merror: \x1b[0merror:\r\n"Open" is not a valid command')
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
print("\nterminal session passed")
