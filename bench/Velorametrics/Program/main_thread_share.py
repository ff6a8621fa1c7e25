#!/usr/bin/env python3
"""How much of each ping's delay was the main thread's own.

Usage: main_thread_share.py <steps> <pings> <sched> <main thread id> <realtime - monotonic (s)>

A ping's delay (main_thread_probe) also holds the time the X server, the window manager and the
probe itself took, which on a loaded machine can be tens of milliseconds while the program sleeps
waiting for events. <sched> is `perf script -F time,trace,ip,sym` of the main thread's
sched:sched_switch events with kernel call chains (clock CLOCK_MONOTONIC). The main thread's part
of a delay is the delay less the time the main thread slept in poll() waiting for events during
it: what is left is its own work, its waits on locks and its time preempted. Prints, per window
and step, the longest part in ms (same table as the probe's)."""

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
    start = None
    for at, prev, state, nxt, in_poll in switches:
        if prev == tid:
            start = at if state.startswith(("S", "D")) and in_poll else None
        elif nxt == tid and start is not None:
            sleeps.append((start, at))
            start = None
    return sleeps


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__.split("\n\n")[1])
    steps = read_steps(sys.argv[1])
    sleeps = poll_sleeps(sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))
    longest = {}
    j = 0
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
        asleep = 0.0
        k = j
        while k < len(sleeps) and sleeps[k][0] < sent + delay:
            asleep += max(0.0, min(sleeps[k][1], sent + delay) - max(sleeps[k][0], sent))
            k += 1
        own = max(0.0, delay - asleep) * 1000
        longest[step] = max(longest.get(step, 0.0), own)
    print("The main thread's part of the longest delay (ms), its sleeps waiting for events taken out:")
    print("While the project loads: %.1f" % longest.get(("program", "load"), 0.0))
    print("| window | " + " | ".join(order) + " |")
    print("|---" * (len(order) + 1) + "|")
    for w in windows:
        print("| %s | " % w + " | ".join("%.1f" % longest.get((w, o), 0.0) for o in order) + " |")


if __name__ == "__main__":
    main()
