#!/bin/bash
# Usage: statistics_windows_probe.sh <build folder> <scratch folder> [spectra (20000)] [display number]
#
# The real program's main thread, measured from outside while a user works with each statistics
# window: under Xvfb (1600x1000, -noreset) with openbox and a fresh home, the program opens a
# project of <spectra> spectra with every line identified (made once in the scratch folder and
# kept there for later runs), and once its loading is done, for each of the five statistics
# windows of the Product menu: the menu opens, the window is chosen in it and shows, its plot
# arrives, a line of the document window's first spectrum is deleted, the deletion undone and
# redone, the window resized, and closed (the deletion is undone again outside the measuring).
# main_thread_probe pings the document window every 10 ms throughout; the table gives the
# longest answer delay in ms per window and step, and the lines after it each stall above 50 ms
# with its step. Before the statistics windows, a second project of the same spectra (a copy of
# the file, kept in the scratch folder) is opened beside the document window by a later start, as
# from a terminal, and closed once loaded: the rows "beside open" (from the start until its window
# shows) and "beside load" (until its spectra are in) give how long the window already open did
# not answer meanwhile. Then the same file is opened through File > Open, saved (ctrl+s) while a
# later start's window of it loads, and the document window reverted to its saved file after an
# edit. With PROBE_OPENING_ONLY set, the statistics windows are left out.
# Without a display number it runs under xvfb-run -a. With PROBE_SHOTS set to a
# folder, the windows are captured there (xwd) after each step, to see that the steps did what
# they should. With PROBE_SCHED set (and perf installed, as root), the main thread's scheduling is
# recorded as well, and a second table gives the main thread's own part of those delays
# (main_thread_share.py): on a loaded machine much of a delay can be the X server's or the probe's
# while the program sleeps waiting for events.
# Needs xvfb, openbox and xdotool; the build's velorametrics, make_sample_data_set,
# make_sample_project, main_thread_probe and resources/reference.sqlite.
set -u
usage() { sed -n 2p "$0" >&2; exit 2; }
[ $# -ge 2 ] || usage
build=$(cd "$1" && pwd) || usage
scratch=$2
spectra=${3:-20000}
display=${4:-}
case $scratch in "" | /) usage ;; esac
if [ -z "$display" ] && [ -z "${PROBE_UNDER_XVFB:-}" ]; then
    PROBE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi
program=$build/velorametrics
probe=$build/bench/Velorametrics/Program/main_thread_probe
for tool in "$program" "$build/make_sample_data_set" "$build/make_sample_project" "$probe"; do
    [ -x "$tool" ] || { echo "missing: $tool" >&2; exit 1; }
done
for tool in openbox xdotool xwininfo; do command -v $tool >/dev/null || { echo "missing: $tool" >&2; exit 1; }; done
fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/../../../tests/Velorametrics/Shell/ProgramOnDisplay.sh"

mkdir -p "$scratch" || fail "no scratch folder"
project=$scratch/identified-$spectra.vlr
if [ ! -f "$project" ]; then
    echo "Making a project of $spectra identified spectra in $project" >&2
    "$build/make_sample_data_set" "$scratch/spectra.h5" "$spectra" >/dev/null 2>&1 || fail "no sample data set"
    "$build/make_sample_project" "$scratch/spectra.h5" "$project.part" --identify "$build/resources/reference.sqlite" \
        >/dev/null 2>"$scratch/project.err" || fail "no sample project: $(tail -3 "$scratch/project.err")"
    mv "$project.part" "$project" && rm -f "$scratch/spectra.h5" "$scratch/project.err"
fi
# Another file of the same content: the same file (or a link to it) would only raise its window.
beside=$scratch/beside-$spectra.vlr
if [ ! -f "$beside" ]; then
    cp "$project" "$beside.part" && mv "$beside.part" "$beside" || fail "no copy of the project"
fi

base=$(mktemp -d /tmp/velo-probe-XXXXXX)
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$base"
}
trap finish EXIT
if [ -n "$display" ]; then
    Xvfb ":$display" -screen 0 1600x1000x24 -noreset -nolisten tcp >"$base/xvfb.log" 2>&1 &
    pids+=($!)
    export DISPLAY=":$display"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
export HOME="$base/home" XDG_RUNTIME_DIR="$base/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
openbox >"$base/openbox.log" 2>&1 &
pids+=($!)
sleep 1

now() { date +%s.%N; }
steps=$base/steps
: >"$steps"
# step <window> <name>: what happens from now on belongs to that step (the windows are captured
# as the step before left them).
step() {
    if [ -n "${PROBE_SHOTS:-}" ] && [ -n "${lastStep:-}" ]; then
        mkdir -p "$PROBE_SHOTS"
        for w in $(windowsOf); do xwd -silent -id "$w" >"$PROBE_SHOTS/$lastStep-$w.xwd" 2>/dev/null; done
    fi
    lastStep=$1-$2
    echo "$(now) $1 $2" >>"$steps"
}
# Waits until the program has used less than a tenth of a core for a second (its work done, a plot
# drawn), at most $1 seconds.
waitIdle() {
    local before after idle=0
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    for _ in $(seq 1 $(($1 * 2))); do
        sleep 0.5
        after=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null) || return 1
        if [ $((after - before)) -le 5 ]; then idle=$((idle + 1)); else idle=0; fi
        before=$after
        [ $idle -ge 2 ] && return 0
    done
    return 1
}
windowsOf() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }
# Waits for a window of the program that is not among $1, and prints it.
newWindow() {
    local w
    for _ in $(seq 1 300); do
        for w in $(windowsOf); do grep -qx "$w" <<<"$1" || { echo "$w"; return 0; }; done
        sleep 0.1
    done
    return 1
}

"$program" "$project" >"$base/program.out" 2>"$base/program.err" &
pid=$!
pids+=($pid)
if [ -n "${PROBE_SCHED:-}" ]; then
    command -v perf >/dev/null || fail "PROBE_SCHED needs perf"
    offset=$(python3 -c 'import time; print(time.time() - time.clock_gettime(time.CLOCK_MONOTONIC))')
    perf record -q -a -k CLOCK_MONOTONIC -e sched:sched_switch --filter "prev_pid == $pid || next_pid == $pid" -g \
        -o "$base/sched.data" >/dev/null 2>"$base/perf.err" &
    perfPid=$!
    pids+=($perfPid)
fi
step program start
document=$(programWindows "$pid" 1) || fail "the document window did not show: $(tail -5 "$base/program.err")"
"$probe" --window "$document" --threshold 0 >"$base/pings" 2>"$base/probe.err" &
probePid=$!
pids+=($probePid)
step program load
waitIdle 600 || fail "the loading did not end"
sleep 1
geometry=$(xdotool getwindowgeometry "$document" | awk '/Geometry/ {print $2}')
width=${geometry%x*}
# The line table's delete button and the Product menu, where a fresh home's 1500x750 window has them.
[ "$geometry" = 1500x750 ] || echo "The document window is $geometry, not 1500x750: the clicks may miss." >&2

before=$(windowsOf)
step beside open
"$program" "$beside" >"$base/beside.out" 2>&1 &
later=$!
pids+=($later)
besideWindow=$(newWindow "$before") || fail "the second project's window did not show: $(tail -3 "$base/beside.out")"
step beside load
endOf "$later" 600 || fail "the later start ended with status $?: $(tail -3 "$base/beside.out")"
waitIdle 600 || fail "the second loading did not end"
step beside close
pressIn "$besideWindow" ctrl+w
sleep 0.3; waitIdle 60

# File > Open of the second project in the program's own dialog (its name typed in), beside the
# document window, until its spectra are in; then closed.
before=$(windowsOf)
step file-open dialog
pressIn "$document" ctrl+o
dialog=$(newWindow "$before") || fail "File > Open showed no dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog" type --delay 2 "$beside"
step file-open load
xdotool windowfocus --sync "$dialog" key Return
opened=$(newWindow "$before"$'\n'"$dialog") || fail "File > Open showed no window"
sleep 0.5; waitIdle 600 || fail "the opened project did not load"
step file-open close
pressIn "$opened" ctrl+w
sleep 0.3; waitIdle 60

# Save (ctrl+s) as soon as a later start's window of the second project shows, while its
# spectra load; then closed once saved.
saved=$scratch/saved-$spectra.vlr
cp "$project" "$saved" || fail "no copy of the project to save"
before=$(windowsOf)
step save-load open
"$program" "$saved" >"$base/saving.out" 2>&1 &
pids+=($!)
saving=$(newWindow "$before") || fail "the project to save did not show"
step save-load save
pressIn "$saving" ctrl+s
sleep 0.5; waitIdle 600 || fail "the save during the load did not end"
step save-load close
pressIn "$saving" ctrl+w
sleep 0.3; waitIdle 60

# Revert to Saved in the document window after an edit (a line deleted): File menu, its last
# entry, and Revert in the question; until the file's spectra are in again.
step revert edit
xdotool mousemove --window "$document" $((width - 48)) 543 click 1
sleep 0.3; waitIdle 60
before=$(windowsOf)
step revert menu
xdotool mousemove --window "$document" 123 8 click 1
menu=$(newWindow "$before") || fail "the File menu did not open"
sleep 0.5
pressIn "$menu" Up
pressIn "$menu" Return
question=$(newWindow "$before"$'\n'"$menu") || fail "Revert to Saved asked nothing"
sleep 0.3
step revert load
pressIn "$question" Tab
pressIn "$question" space
sleep 0.5; waitIdle 600 || fail "the reverted project did not load"

# Product menu items, top to bottom: Ion Cluster Sequence, Molecule Sequence, Composition Speed
# Dependence, Line Area Speed Dependence, Sequence Speed Dependence (y in the menu's popup).
names=(ion-cluster-sequence molecule-sequence composition line-area sequence-speed)
items=(127 148 172 194 216)
load=$(cut -d' ' -f1-3 /proc/loadavg)
[ -n "${PROBE_OPENING_ONLY:-}" ] && names=()
for i in "${!names[@]}"; do
    name=${names[$i]}
    before=$(windowsOf)
    step "$name" menu
    xdotool mousemove --window "$document" 202 8 click 1
    menu=$(newWindow "$before") || fail "$name: the Product menu did not open"
    sleep 0.5
    step "$name" open
    xdotool mousemove --window "$menu" 80 "${items[$i]}" click 1
    sleep 0.3
    window=$(newWindow "$before"$'\n'"$menu") || fail "$name: the window did not show"
    step "$name" plot
    waitIdle 120 || fail "$name: the plot did not arrive"
    step "$name" edit
    xdotool mousemove --window "$document" $((width - 48)) 543 click 1
    sleep 0.3; waitIdle 60
    step "$name" undo
    pressIn "$document" ctrl+z
    sleep 0.3; waitIdle 60
    step "$name" redo
    pressIn "$document" ctrl+shift+z
    sleep 0.3; waitIdle 60
    step "$name" resize
    xdotool windowsize "$window" 1000 700
    sleep 0.3; waitIdle 60
    step "$name" close
    pressIn "$window" ctrl+w
    sleep 0.3; waitIdle 60
    step "$name" restore
    pressIn "$document" ctrl+z
    sleep 0.3; waitIdle 60
done
step program end
kill -INT "$probePid"
wait "$probePid" 2>/dev/null
kill -0 "$pid" 2>/dev/null || fail "the program ended: $(tail -5 "$base/program.err")"

echo "Longest main-thread stall (ms), $spectra spectra, load $load -> $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v steps="$steps" '
    BEGIN {
        while ((getline line < steps) > 0) { split(line, f, " "); n++; at[n] = f[1]; who[n] = f[2]; what[n] = f[3] }
        split("menu open plot edit undo redo resize close", order, " ")
    }
    $1 == "ping" || $1 == "unanswered" {
        k = 0
        for (j = 1; j <= n; j++) if (at[j] <= $2) k = j
        if (!k) next
        key = who[k] SUBSEP what[k]
        if ($3 > longest[key]) longest[key] = $3
        # A stall delays every ping sent during it: the first of them tells its length.
        if ($3 > 50 && !wasLate) late[++lates] = sprintf("%s %s: %.0f ms at %.3f s into the step", who[k], what[k], $3, $2 - at[k])
        wasLate = $3 > 50
    }
    END {
        printf "While the project loads: %.1f\n", longest["program" SUBSEP "load"]
        printf "While a second project opens beside it: %.1f, loads: %.1f, closes: %.1f\n",
            longest["beside" SUBSEP "open"], longest["beside" SUBSEP "load"], longest["beside" SUBSEP "close"]
        printf "File > Open: its dialog %.1f, the opening and load %.1f, the close %.1f\n",
            longest["file-open" SUBSEP "dialog"], longest["file-open" SUBSEP "load"], longest["file-open" SUBSEP "close"]
        printf "A save during a load: the opening %.1f, the save %.1f, the close %.1f\n",
            longest["save-load" SUBSEP "open"], longest["save-load" SUBSEP "save"], longest["save-load" SUBSEP "close"]
        printf "Revert to Saved: the edit %.1f, the menu %.1f, the revert and load %.1f\n",
            longest["revert" SUBSEP "edit"], longest["revert" SUBSEP "menu"], longest["revert" SUBSEP "load"]
        printf "| window"; for (o = 1; o <= 8; o++) printf " | %s", order[o]; print " |"
        printf "|---"; for (o = 1; o <= 8; o++) printf "|---"; print "|"
        split("ion-cluster-sequence molecule-sequence composition line-area sequence-speed", windows, " ")
        for (w = 1; w <= 5; w++) {
            printf "| %s", windows[w]
            for (o = 1; o <= 8; o++) printf " | %.1f", longest[windows[w] SUBSEP order[o]]
            print " |"
        }
        for (l = 1; l <= lates; l++) print late[l]
    }' "$base/pings"
grep -E "^(longest|pings)" "$base/pings"
if [ -n "${PROBE_SCHED:-}" ]; then
    kill -INT "$perfPid"
    wait "$perfPid" 2>/dev/null
    perf script -i "$base/sched.data" -F time,trace,ip,sym >"$base/sched.txt" 2>/dev/null || fail "perf: $(tail -3 "$base/perf.err")"
    python3 "$(dirname "$0")/main_thread_share.py" "$steps" "$base/pings" "$base/sched.txt" "$pid" "$offset"
fi
