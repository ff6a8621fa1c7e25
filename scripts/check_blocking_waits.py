#!/usr/bin/env python3
"""Fails on a blocking wait that takes no stop and says nothing of why it may wait.

A quit cancels the application's task group and joins it within its bound: a worker that waits
plainly, for a request that will never run or for a peer that ignores the stop, holds the join
until it gives up. So every blocking wait in the sources either takes a stop token (an argument
that names a stop: `wait(lock, stop, ready)`, `wait(lock, either.get_token(), ready)`) or carries,
on its line or in the comment just above it, a note that begins "Plain wait:" and says why the
wait ends on its own (bounded, on the main thread only, for work that itself takes the stop...).

What counts as a blocking wait: the waits of condition variables, futures, latches, barriers and
semaphores (`wait`, `wait_for`, `wait_until`, `arrive_and_wait`, `acquire`, `try_acquire_for`,
`try_acquire_until`, and the `waitUntil` and `waitWhile` of the primitives' conditions), the
`get` of a future (a name that says future), the join of a thread, and the waits for tasks'
results (`detail::waitUntil`, through which `Task::result` and `TaskGroup::next` wait). A
definition of such a function is no wait.

Usage: check_blocking_waits.py <source folder>
Prints every wait that takes no stop and has no note, and exits 1 when there is one.
"""

import os
import re
import sys

WAIT = re.compile(
    r"(?:\.|->)\s*(wait|wait_for|wait_until|arrive_and_wait|acquire|try_acquire_for|try_acquire_until)\s*\("
    r"|(?:\.|->)\s*(join)\s*\(\s*\)"
    r"|\b(waitUntil|waitWhile)\s*\("
    r"|\b\w*[fF]uture\w*\s*(?:\.|->)\s*(get)\s*\(\s*\)")
STOP = re.compile(r"stop|Stop")
NOTE = "Plain wait:"


def strip_comments(line):
    """The line without its // comment and without string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    at = line.find("//")
    return line if at < 0 else line[:at]


def arguments(text, start):
    """The text between the parenthesis at `start` and its partner (or the end of `text`)."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return text[start + 1:]


def noted(lines, index):
    """Whether the wait on lines[index] carries the note, on its line or in the comment above."""
    if NOTE in lines[index]:
        return True
    i = index - 1
    while i >= 0 and lines[i].strip().startswith("//"):
        if NOTE in lines[i]:
            return True
        i -= 1
    return False


def declarations(code, match):
    """Whether the match declares or defines the waiting function rather than calling it."""
    before = code[:match.start()]
    return bool(re.search(r"\b(void|bool|auto)\s+(\w+::)*$", before))


def check(root):
    problems = []
    for directory, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            if not name.endswith((".hpp", ".cpp", ".h")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8", errors="replace") as file:
                lines = file.read().split("\n")
            for index, line in enumerate(lines):
                code = strip_comments(line)
                for match in WAIT.finditer(code):
                    if declarations(code, match):
                        continue
                    # The arguments may run on over the next lines.
                    rest = code[match.end() - 1:] + " " + " ".join(
                        strip_comments(following) for following in lines[index + 1:index + 4])
                    if STOP.search(arguments(rest, 0)) or noted(lines, index):
                        continue
                    call = next(group for group in match.groups() if group)
                    problems.append(f"{os.path.relpath(path, root)}:{index + 1}: {call} takes no stop and has no "
                                    f"\"{NOTE}\" note")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().split("\n\n")[-1], file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} wait(s)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
