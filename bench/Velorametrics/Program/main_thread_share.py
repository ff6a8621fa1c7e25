#!/usr/bin/env python3
"""How much of each ping's delay was the main thread's own.

Usage: main_thread_share.py <steps> <pings> <sched> <main thread id> <realtime - monotonic (s)>

A ping's delay (main_thread_probe) also holds the time the X server, the window manager and the
probe itself took, which on a loaded machine can be tens of milliseconds while the program sleeps
waiting for events. <sched> is `perf script -F time,trace,ip,sym` of the main thread's
sched:sched_switch events with kernel call chains (clock CLOCK_MONOTONIC). The main thread's part
of a delay is the delay less the time the main thread slept in poll() waiting for events during
it: what is left is its own work, its waits on locks and its time preempted. Prints, per window
and step, the longest part in ms (same table as the probe's), and then the longest time the main
thread ran on a processor during a delay: its own work alone, without the time it waited for a
processor or a lock (on a machine loaded by others, the two parts can differ many times)."""

import re
import sys

order = "menu open plot edit undo redo resize close".split()
windows = "ion-cluster-sequence molecule-sequence composition line-area sequence-speed".split()


def read_steps(path):
    steps = []
    for line in open(path):
        f = line.split()
        if len(f) >= 3:
            steps.append((float(f[0]), f[1], f[2]))
    return steps


def poll_sleeps(path, tid, offset):
    """The intervals (realtime) the thread slept in poll()."""
    switches = []
    current = None
    head = re.compile(r"^\s*([\d.]+):\s+(?:sched:sched_switch:\s+)?prev_comm=.*prev_pid=(\d+) .*prev_state=(\S+) ==> .*next_pid=(\d+)")
    for line in open(path):
        m = head.match(line)
        if m:
            current = [float(m.group(1)) + offset, int(m.group(2)), m.group(3), int(m.group(4)), False]
            switches.append(current)
        elif current is not None and ("do_sys_poll" in line or "do_poll" in line):
            current[4] = True
    sleeps = []
    running = []
    start = None
    began = None
    for at, prev, state, nxt, in_poll in switches:
        if prev == tid:
            start = at if state.startswith(("S", "D")) and in_poll else None
            if began is not None:
                running.append((began, at))
            began = None
        elif nxt == tid:
            if start is not None:
                sleeps.append((start, at))
            start = None
            began = at
    return sleeps, running


def overlap(intervals, first, begin, end):
    """The time of the sorted `intervals`, from index `first` on, inside [begin, end]."""
    total = 0.0
    k = first
    while k < len(intervals) and intervals[k][0] < end:
        total += max(0.0, min(intervals[k][1], end) - max(intervals[k][0], begin))
        k += 1
    return total


def print_table(title, longest):
    print(title)
    print("While the project loads: %.1f" % longest.get(("program", "load"), 0.0))
    print("While a second project opens beside it: %.1f, loads: %.1f, closes: %.1f" % tuple(
        longest.get(("beside", what), 0.0) for what in ("open", "load", "close")))
    print("| window | " + " | ".join(order) + " |")
    print("|---" * (len(order) + 1) + "|")
    for w in windows:
        print("| %s | " % w + " | ".join("%.1f" % longest.get((w, o), 0.0) for o in order) + " |")


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.split("\n\n")[1])
    steps = read_steps(sys.argv[1])
    sleeps, running = poll_sleeps(sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))
    longest = {}
    onProcessor = {}
    j = 0
    r = 0
    for line in open(sys.argv[2]):
        f = line.split()
        if len(f) < 3 or f[0] != "ping":
            continue
        sent, delay = float(f[1]), float(f[2]) / 1000
        step = None
        for at, who, what in steps:
            if at <= sent:
                step = (who, what)
        if step is None:
            continue
        while j < len(sleeps) and sleeps[j][1] < sent:
            j += 1
        while r < len(running) and running[r][1] < sent:
            r += 1
        own = max(0.0, delay - overlap(sleeps, j, sent, sent + delay)) * 1000
        longest[step] = max(longest.get(step, 0.0), own)
        ran = overlap(running, r, sent, sent + delay) * 1000
        onProcessor[step] = max(onProcessor.get(step, 0.0), ran)
    print_table("The main thread's part of the longest delay (ms), its sleeps waiting for events taken out:", longest)
    print_table("The main thread's longest time on a processor during a delay (ms):", onProcessor)


if __name__ == "__main__":
    main()
