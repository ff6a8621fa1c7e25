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
processor or a lock (on a machine loaded by others, the two parts can differ many times). Last,
each delay over 50 ms with the main thread's time in it running, preempted, waiting on a futex
or on the memory map's lock, waiting otherwise and sleeping for events."""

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


# What the main thread was doing off a processor, told by the kernel's call chain where it left
# the processor: waiting for events (poll), for a lock (a futex: a mutex or condition of the
# process; the process's memory map lock: its mmap/munmap/brk/page faults), or for anything else
# (a read, a sleep).
MMAP_LOCK = ("rwsem_down_read_slowpath", "rwsem_down_write_slowpath", "lock_mm_and_find_vma", "mmap_read_lock",
             "mmap_write_lock", "down_read_killable", "down_write_killable")


def kind_of(state, chain):
    if state.startswith("R"):
        return "preempted"
    if any(symbol in chain for symbol in ("do_sys_poll", "do_poll")):
        return "poll"
    if any(symbol in chain for symbol in MMAP_LOCK):
        return "mmap lock"
    if "futex" in chain:
        return "futex"
    return "other wait"


def off_processor(path, tid, offset):
    """The intervals (realtime) the thread was off a processor, each with its kind, and those it ran."""
    switches = []
    current = None
    head = re.compile(r"^\s*([\d.]+):\s+(?:sched:sched_switch:\s+)?prev_comm=.*prev_pid=(\d+) .*prev_state=(\S+) ==> .*next_pid=(\d+)")
    for line in open(path):
        m = head.match(line)
        if m:
            current = [float(m.group(1)) + offset, int(m.group(2)), m.group(3), int(m.group(4)), []]
            switches.append(current)
        elif current is not None:
            current[4].append(line)
    off = []
    running = []
    start = None
    began = None
    for at, prev, state, nxt, chain in switches:
        if prev == tid:
            start = (at, kind_of(state, "".join(chain)))
            if began is not None:
                running.append((began, at))
            began = None
        elif nxt == tid:
            if start is not None:
                off.append((start[0], at, start[1]))
            start = None
            began = at
    return off, running


def poll_sleeps(path, tid, offset):
    """The intervals (realtime) the thread slept in poll(), and those it ran."""
    off, running = off_processor(path, tid, offset)
    return [(a, b) for a, b, kind in off if kind == "poll"], running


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
    print("File > Open: its dialog %.1f, the opening and load %.1f, the close %.1f" % tuple(
        longest.get(("file-open", what), 0.0) for what in ("dialog", "load", "close")))
    print("A save during a load: the opening %.1f, the save %.1f, the close %.1f" % tuple(
        longest.get(("save-load", what), 0.0) for what in ("open", "save", "close")))
    print("Revert to Saved: the edit %.1f, the menu %.1f, the revert and load %.1f" % tuple(
        longest.get(("revert", what), 0.0) for what in ("edit", "menu", "load")))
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
    print_late(steps, sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]))


def print_late(steps, pings, sched, tid, offset):
    """Each delay over 50 ms (the first ping of a stall tells its length), split into the main
    thread's time running, preempted (ready, waiting for a processor), waiting on a lock (a futex,
    the memory map's lock), waiting otherwise, and sleeping in poll for events."""
    off, running = off_processor(sched, tid, offset)
    kinds = ("preempted", "futex", "mmap lock", "other wait", "poll")
    print("Each delay over 50 ms: the main thread's time in it (ms)")
    print("| step | delay | running | " + " | ".join(kinds) + " |")
    print("|---" * (len(kinds) + 3) + "|")
    late = False
    for line in open(pings):
        f = line.split()
        if len(f) < 3 or f[0] != "ping":
            continue
        sent, delay = float(f[1]), float(f[2]) / 1000
        if delay <= 0.050:
            late = False
            continue
        if late:
            continue
        late = True
        step = "-"
        for at, who, what in steps:
            if at <= sent:
                step = who + " " + what
        end = sent + delay
        ran = sum(max(0.0, min(b, end) - max(a, sent)) for a, b in running if a < end and b > sent)
        parts = {kind: 0.0 for kind in kinds}
        for a, b, kind in off:
            if a < end and b > sent:
                parts[kind] += max(0.0, min(b, end) - max(a, sent))
        print("| %s | %.1f | %.1f | " % (step, delay * 1000, ran * 1000) +
              " | ".join("%.1f" % (parts[k] * 1000) for k in kinds) + " |")


if __name__ == "__main__":
    main()
