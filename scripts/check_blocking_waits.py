#!/usr/bin/env python3
"""Fails on a blocking wait that takes no stop and says nothing of why it may wait.

A quit cancels the application's task group and joins it within its bound: a worker that waits
plainly, for a request that will never run or for a peer that ignores the stop, holds the join
until it gives up. So every blocking wait in the sources either takes a stop or carries, on its
line or in the comment just above it, a note that begins "Plain wait:" and says why the wait ends
on its own (bounded, on the main thread only, for work that itself takes the stop...).

A stop is known by its type, never by a name: a wait takes it when one of its arguments is a
`std::stop_token` (a `get_token()` or `stopToken()` call, or a name whose nearest declaration above
the wait is a token's parameter or a token made from another), or when a `std::stop_callback` made
before it in a block that encloses it wakes it: a local event loop's `exec`, or a condition wait
whose predicate asks `stop_requested()`. A flag that is only named "stop" (`stopped_ || ready_`) is
no stop: nothing requests it at a quit. Nor is a default-made token (`std::stop_token none;`,
`std::stop_token{}`), which no source can stop, nor a lambda or anything else that happens to
bear the name of a token declared elsewhere in the file.

What counts as a blocking wait: the waits of condition variables, futures, latches, barriers and
semaphores (`wait`, `wait_for`, `wait_until`, `arrive_and_wait`, `acquire`, `try_acquire_for`,
`try_acquire_until`, and the `waitUntil` and `waitWhile` of the primitives' conditions), the
`get` of a future (a name that says future, a variable declared as a `std::future` or as an alias
of one, in any declarator of its declaration, or made by `std::async` or `get_future()`,
`get_future().get()`, `std::async(...).get()`), the `exec` of a `QEventLoop` (a local one, one
taken by reference or pointer, or made by `new` or `make_unique`), the join of a thread, Qt's own
waits (`QFuture::waitForFinished`, `QThreadPool::waitForDone`, the `waitFor...` of its devices and
processes), and the waits for tasks' results (`detail::waitUntil`, through which `Task::result`
and `TaskGroup::next` wait). A definition of such a function is no wait.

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
    r"|\b\w*[fF]uture\w*\s*(?:\.|->)\s*(get)\s*\(\s*\)"
    r"|\bget_future\s*\(\s*\)\s*\.\s*(get)\s*\(\s*\)"
    r"|\b(waitForFinished|waitForDone|waitForReadyRead|waitForBytesWritten|waitForStarted|waitForConnected"
    r"|waitForDisconnected|waitForNewConnection|waitForEncrypted)\s*\(")
# The types of futures and event loops (a file's aliases of the future types are added to them),
# and the ways of making one that name no type.
FUTURE_TYPE = r"\b(?:std::)?(?:shared_)?future\s*<[^;(){}]*>"
FUTURE_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:std::)?(?:shared_)?future\s*<"
                          r"|\btypedef\s+(?:std::)?(?:shared_)?future\s*<[^;]*>\s*(\w+)\s*;")
FUTURE_MADE = re.compile(r"\b(\w+)\s*(?:=|\(|\{)\s*std::async\b"
                         r"|\b(\w+)\s*=\s*[^;]*?\bget_future\s*\(")
LOOP_TYPE = (r"\bQEventLoop\b(?!\s*>)"
             r"|\b(?:std::unique_ptr|std::shared_ptr|QScopedPointer|QPointer)\s*<\s*QEventLoop\s*>")
LOOP_MADE = re.compile(r"\b(\w+)\s*=\s*(?:std::make_unique|std::make_shared)\s*<\s*QEventLoop\s*>"
                       r"|\b(\w+)\s*=\s*new\s+QEventLoop\b")
ASYNC = re.compile(r"\bstd::async\s*\(")
# Words before a name that do not declare it.
KEYWORDS = {"return", "case", "else", "delete", "new", "throw", "co_return", "co_await", "co_yield", "goto",
            "sizeof", "typename", "using", "namespace", "operator", "public", "private", "protected", "do"}
NOTE = "Plain wait:"
# How far above a wait a stop callback that wakes it may be made.
CALLBACK_REACH = 40


def strip_comments(line):
    """The line without its // comment and without string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    at = line.find("//")
    return line if at < 0 else line[:at]


def closing(text, start):
    """The index of the partner of the parenthesis at `start` (or the end of `text`)."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


def arguments(text, start):
    """The text between the parenthesis at `start` and its partner (or the end of `text`)."""
    return text[start + 1:closing(text, start)]


def top_level(argument_text):
    """The arguments of a call, split at the commas outside brackets."""
    parts, depth, current = [], 0, ""
    for char in argument_text:
        if char in "([{<":
            depth += 1
        elif char in ")]}>":
            depth -= 1
        if char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    parts.append(current.strip())
    return parts


def declarator_end(text):
    """Where the declarator or argument that `text` begins with ends (a comma or ";" outside
    brackets, or the bracket that closes around it), and the character found there."""
    depth = 0
    for i, char in enumerate(text):
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
            if depth < 0:
                return i, char
        if depth == 0 and char in ";,":
            return i, char
    return len(text), ""


def declarators(text, start):
    """The names declared by the declaration whose type ends at `start`: each of its declarators
    ("a, b = x, c{y}"), and none of the other parameters of a parameter list."""
    found, at = set(), start
    while at < min(len(text), start + 600):
        end, char = declarator_end(text[at:])
        match = re.fullmatch(r"\s*(?:const\s*)?[&*]{0,2}\s*(\w+)\s*(?:=.*|\{.*\}|\(.*\))?\s*", text[at:at + end], re.S)
        if not match:
            break
        found.add(match.group(1))
        if char != ",":
            break
        at += end + 1
    return found


def declared(type_pattern, text):
    """The names declared with a type that `type_pattern` matches."""
    return {name for match in re.finditer(type_pattern, text) for name in declarators(text, match.end())}


def names(pattern, text):
    return {name for match in pattern.finditer(text) for name in match.groups() if name}


def futures_in(text):
    """The names of the file's futures: declared as one or as an alias of one, or made so."""
    aliases = sorted(names(FUTURE_ALIAS, text))
    types = FUTURE_TYPE + "".join(r"|\b" + re.escape(alias) + r"\b(?!\s*=)" for alias in aliases)
    return declared(types, text) | names(FUTURE_MADE, text)


def loops_in(text):
    """The names of the file's event loops, however made or taken."""
    return declared(LOOP_TYPE, text) | names(LOOP_MADE, text)


def made_by_default(initializer):
    """Whether a token's initializer makes one that no source can stop."""
    return re.fullmatch(r"\s*(?:\{\s*\}|(?:std::)?stop_token\s*(?:\{\s*\}|\(\s*\)))?\s*", initializer) is not None


def is_token(name, whole, offset):
    """Whether `name`, used at `offset` of the file, is a stop token, by the nearest declaration
    of that name above the use: a token's parameter (with or without a default), or a token made
    from another; not one made by default, and not a lambda or flag of the same name."""
    pattern = re.compile(r"(?<![\w:.>])([\w:]+(?:\s*<[^;{}()]*?>)?)\s*(?:const\s*)?[&*]{0,2}\s*\b"
                         + re.escape(name) + r"\s*(=|\{|;|,|\)|\()")
    last = None
    for match in pattern.finditer(whole, 0, offset):
        if match.group(1) not in KEYWORDS:
            last = match
    if last is None:
        return False
    type_text, follows = last.group(1), last.group(2)
    end, closer = declarator_end(whole[last.end():offset])
    initializer = whole[last.end():last.end() + end]
    if "stop_token" not in type_text:
        return follows == "=" and re.search(r"\b(?:get_token|stopToken)\s*\(", initializer) is not None
    if follows in ",)":
        return True
    if follows == ";":
        return False
    if follows == "{":
        initializer = "{" + initializer
    # A parameter's default leaves the token to the caller; a variable made so has none.
    return closer in ",)" or not made_by_default(initializer)


def takes_token(argument_text, whole, offset):
    """Whether one of the call's arguments, used at `offset` of the file, is a stop token."""
    for argument in top_level(argument_text):
        if re.search(r"\b(?:get_token|stopToken)\s*\(\s*\)\s*$", argument):
            return True
        named = re.fullmatch(r"(?:std::move\s*\()?\s*(\w+)\s*\)?", argument)
        if named and is_token(named.group(1), whole, offset):
            return True
    return False


def woken_by_callback(code_lines, index):
    """Whether a stop callback is made above the wait in a block that encloses it (not in a
    block closed before it, such as another function)."""
    depth = floor = 0
    for i in range(index - 1, max(-1, index - CALLBACK_REACH), -1):
        line = code_lines[i]
        depth += line.count("}") - line.count("{")
        floor = min(floor, depth)
        if depth == floor and "stop_callback" in line:
            return True
    return False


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
    return bool(re.search(r"\b(void|bool|auto|int)\s+(\w+::)*$", before))


def waits_in(code, futures, loops):
    """The waits on one line of code: (call, start, index of its opening parenthesis or -1)."""
    found = []
    for match in WAIT.finditer(code):
        if declarations(code, match):
            continue
        call = next(group for group in match.groups() if group)
        found.append((call, match.start(), match.end() - 1 if code[match.end() - 1] == "(" else -1))
    for match in re.finditer(r"\b(\w+)\s*(?:\.|->)\s*get\s*\(\s*\)", code):
        if match.group(1) in futures and not re.search(r"[fF]uture", match.group(1)):
            found.append(("get", match.start(), -1))
    for match in ASYNC.finditer(code):
        end = closing(code, match.end() - 1)
        if re.match(r"\s*\.\s*get\s*\(\s*\)", code[end + 1:]):
            found.append(("get", match.start(), -1))
    for match in re.finditer(r"\b(\w+)\s*(?:\.|->)\s*exec\s*\("
                             r"|\bQEventLoop\s*(?:\(\s*\)|\{\s*\})\s*\.\s*exec\s*\("
                             r"|\bQEventLoop\s*>\s*\(\s*\)\s*->\s*exec\s*\(", code):
        if match.group(1) is None or match.group(1) in loops:
            found.append(("exec", match.start(), -1))
    return found


def check(root):
    problems = []
    for directory, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            if not name.endswith((".hpp", ".cpp", ".h")):
                continue
            path = os.path.join(directory, name)
            with open(path, encoding="utf-8", errors="replace") as file:
                lines = file.read().split("\n")
            code_lines = [strip_comments(line) for line in lines]
            whole = "\n".join(code_lines)
            futures, loops = futures_in(whole), loops_in(whole)
            offsets = [0]
            for code in code_lines:
                offsets.append(offsets[-1] + len(code) + 1)
            for index, code in enumerate(code_lines):
                for call, start, parenthesis in sorted(waits_in(code, futures, loops), key=lambda wait: wait[1]):
                    if noted(lines, index):
                        continue
                    if parenthesis >= 0:
                        # The arguments may run on over the next lines.
                        rest = code[parenthesis:] + " " + " ".join(code_lines[index + 1:index + 4])
                        given = arguments(rest, 0)
                        if takes_token(given, whole, offsets[index] + start):
                            continue
                        if "stop_requested" in given and woken_by_callback(code_lines, index):
                            continue
                    elif call == "exec" and woken_by_callback(code_lines, index):
                        continue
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
