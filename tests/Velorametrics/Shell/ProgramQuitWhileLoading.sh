#!/bin/bash
# The program quits while a project of 20,000 spectra loads: its window closes half a second
# after it shows (the start-up check), the loading stops with it, and the program ends cleanly
# each time, never with a signal: no worker decodes a spectrum while the program's statics go.
# Then, on the same project with every line identified, each statistics window opens (during the
# load or once it is done) and the user quits (Ctrl+Q) or closes the last window (Ctrl+W on the
# document window) at a random moment 0-1 s later: the program ends with status 0 each time, its
# studies stopped and joined before anything they use goes.
# Arguments: <velorametrics> <make_sample_data_set> <make_sample_project> <scratch folder> [tries]
#            [reference database] [tries per statistics window]. Run under xvfb-run; the
# statistics part needs the reference database and xdotool.
set -u
program=$1
makeDataSet=$2
makeProject=$3
scratch=$4
tries=${5:-8}
reference=${6:-}
windowTries=${7:-4}
rm -rf "$scratch"
mkdir -p "$scratch"
base=$(mktemp -d /tmp/velo-quit-XXXXXX)
trap 'rm -rf "$base"' EXIT
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
export HOME="$base/home" XDG_RUNTIME_DIR="$base/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAILED: $*" >&2; exit 1; }

"$makeDataSet" "$scratch/many.h5" 20000 >/dev/null 2>&1 || fail "no sample data set"
"$makeProject" "$scratch/many.h5" "$scratch/many.vlr" >/dev/null 2>"$scratch/project.err" ||
    fail "no sample project: $(tail -3 "$scratch/project.err")"
for i in $(seq 1 "$tries"); do
    timeout 120 "$program" --check-startup "$scratch/many.vlr" >"$scratch/quit.out" 2>"$scratch/quit.err"
    status=$?
    [ "$status" = 0 ] || fail "try $i ended with $status: $(tail -20 "$scratch/quit.err")"
    grep -q "did not stop" "$scratch/quit.err" && fail "try $i: $(grep "did not stop" "$scratch/quit.err")"
done
echo "The program quit $tries times while 20,000 spectra loaded."

[ -n "$reference" ] || exit 0
command -v xdotool >/dev/null || fail "xdotool is missing: install the package xdotool"
"$makeProject" "$scratch/many.h5" "$scratch/identified.vlr" --identify "$reference" >/dev/null 2>"$scratch/project.err" ||
    fail "no identified project: $(tail -3 "$scratch/project.err")"
# The program reads its line types from the user's reference database, as after its first set-up.
mkdir -p "$HOME/.local/share/group.edu.Marnwick.Vexa.Tolvo.Velorametrics/Reference"
cp "$reference" "$HOME/.local/share/group.edu.Marnwick.Vexa.Tolvo.Velorametrics/Reference/reference.sqlite"

# A later start: it hands its arguments to the running program and ends with its answer.
later() { timeout 120 "$program" "$@" >"$scratch/later.out" 2>"$scratch/later.err"; }
# The program's visible window whose title holds $1.
windowNamed() { xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | tail -1; }

for window in clusterSequence moleculeSequence compositionSpeedDependence lineAreaSpeedDependence moleculeSpeedDependence; do
    for i in $(seq 1 "$windowTries"); do
        what="$window, try $i"
        "$program" "$scratch/identified.vlr" >"$scratch/study.out" 2>"$scratch/study.err" &
        pid=$!
        for _ in $(seq 1 600); do
            [ -n "$(windowNamed "$pid" identified)" ] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        document=$(windowNamed "$pid" identified)
        [ -n "$document" ] || { kill "$pid" 2>/dev/null; fail "$what: no document window: $(tail -5 "$scratch/study.err")"; }
        # Every other try asks for the window during the load; a later start naming the file
        # answers once its spectra are read.
        [ $((i % 2)) = 0 ] && { later "$scratch/identified.vlr" || { kill "$pid"; fail "$what: the load: $(cat "$scratch/later.err")"; }; }
        later --open-statistics "$window" || { kill "$pid"; fail "$what: the window did not open: $(cat "$scratch/later.err")"; }
        sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
        if [ $((i % 4)) -lt 2 ]; then
            action=quit
            xdotool key --clearmodifiers ctrl+q
        else
            action="close of the last window"
            xdotool windowfocus --sync "$document" key --clearmodifiers ctrl+w
        fi
        status=
        for _ in $(seq 1 600); do
            kill -0 "$pid" 2>/dev/null || { wait "$pid"; status=$?; break; }
            sleep 0.1
        done
        [ -n "$status" ] || { kill "$pid"; wait "$pid"; fail "$what: the $action did not end the program"; }
        [ "$status" = 0 ] || fail "$what: the $action ended with $status: $(tail -20 "$scratch/study.err")"
        grep -q "did not stop" "$scratch/study.err" && fail "$what: $(grep "did not stop" "$scratch/study.err")"
    done
done
echo "The program quit or closed its last window $windowTries times after each statistics window opened."
