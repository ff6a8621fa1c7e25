#!/bin/bash
# The program quits while a project of 20,000 spectra loads: the user quits (Ctrl+Q) or SIGTERM
# comes as soon as its window shows, the loading stops with it, and the program ends cleanly
# each time, never with a signal: no worker decodes a spectrum while the program's statics go.
# A SIGTERM during a save made as the window shows waits for the save, written whole.
# Then, with the project's lines identified, each statistics window opens with it and studies the
# spectra while they load, and the program quits once they are read (the start-up check): it ends
# with status 0 each time, its studies
# stopped and joined before anything they use goes. Last, the user's own roads out, at a random
# moment 0-1 s after each statistics window shows: Ctrl+Q in the statistics window, SIGTERM (as
# the session or `kill` sends it), and closing the last window (the statistics window and the
# document window, in either order).
# Arguments: <velorametrics> <make_sample_data_set> <make_sample_project> <scratch folder> [tries]
#            [reference database to identify the lines with] [tries per statistics window]
#            [tries per statistics window and road].
# Run under xvfb-run.
set -u
program=$1
makeDataSet=$2
makeProject=$3
scratch=$4
tries=${5:-8}
reference=${6:-}
windowTries=${7:-4}
roadTries=${8:-4}
rm -rf "$scratch"
mkdir -p "$scratch"
base=$(mktemp -d /tmp/velo-quit-XXXXXX)
trap 'rm -rf "$base"' EXIT
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
export HOME="$base/home" XDG_RUNTIME_DIR="$base/home/run" TMPDIR="$base/home/tmp"
mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR" && chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/ProgramOnDisplay.sh"

"$makeDataSet" "$scratch/many.h5" 20000 >/dev/null 2>&1 || fail "no sample data set"
# Identified when the reference database is given, as the statistics windows need it.
"$makeProject" "$scratch/many.h5" "$scratch/many.vlr" ${reference:+--identify "$reference"} >/dev/null 2>"$scratch/project.err" ||
    fail "no sample project: $(tail -3 "$scratch/project.err")"
rm -f "$scratch/many.h5" "$scratch/project.err"
for i in $(seq 1 "$tries"); do
    "$program" "$scratch/many.vlr" >"$scratch/quit.out" 2>"$scratch/quit.err" &
    pid=$!
    document=$(programWindows "$pid" 1) || { endOf "$pid" 1; fail "try $i: the project did not show: $(tail -20 "$scratch/quit.err")"; }
    if [ $((i % 2)) = 0 ]; then kill -TERM "$pid"; else pressIn "$document" ctrl+q; fi
    endOf "$pid" 120
    status=$?
    [ "$status" = 0 ] || fail "try $i ended with $status: $(tail -20 "$scratch/quit.err")"
    grep -q "did not stop" "$scratch/quit.err" && fail "try $i: $(grep "did not stop" "$scratch/quit.err")"
done
echo "The program quit $tries times while 20,000 spectra loaded."

# A save (Ctrl+S) as soon as the window shows, the spectra still loading, and SIGTERM (as `kill`
# or the session's end sends it) 0-1 s later: the program finishes the save, which writes the
# file anew and whole (it opens), and ends with 0, never by the signal with the file as it was.
for i in $(seq 1 "$roadTries"); do
    cp "$scratch/many.vlr" "$scratch/saved.vlr" || fail "no copy of the project to save"
    "$program" "$scratch/saved.vlr" >"$scratch/save.out" 2>"$scratch/save.err" &
    pid=$!
    document=$(programWindows "$pid" 1) || { endOf "$pid" 1; fail "the project to save did not show: $(tail -20 "$scratch/save.err")"; }
    pressIn "$document" ctrl+s
    sleep "0.$(printf %03d $((RANDOM % 1000)))"
    kill -TERM "$pid"
    endOf "$pid" 60
    status=$?
    [ "$status" = 0 ] || fail "SIGTERM during a save, try $i ended with $status: $(tail -20 "$scratch/save.err")"
    grep -q "did not stop" "$scratch/save.err" && fail "SIGTERM during a save, try $i: $(grep "did not stop" "$scratch/save.err")"
    cmp -s "$scratch/saved.vlr" "$scratch/many.vlr" && fail "SIGTERM during a save, try $i: the file was not written"
    timeout 120 "$program" --check-startup "$scratch/saved.vlr" >/dev/null 2>"$scratch/save.err" ||
        fail "SIGTERM during a save, try $i: the saved file does not open: $(tail -5 "$scratch/save.err")"
done
rm -f "$scratch/saved.vlr"
echo "The program finished its save and ended with 0 on SIGTERM $roadTries times."

[ -n "$reference" ] || exit 0
# Each statistics window opens with the project, its study running on the spectra read so far,
# and the program quits with it once the spectra are read (the start-up check closes every
# window then).
for window in clusterSequence moleculeSequence compositionSpeedDependence lineAreaSpeedDependence moleculeSpeedDependence; do
    for i in $(seq 1 "$windowTries"); do
        timeout 120 "$program" --check-startup "$scratch/many.vlr" --open-statistics "$window" \
            >"$scratch/quit.out" 2>"$scratch/quit.err"
        status=$?
        [ "$status" = 0 ] || fail "$window, try $i ended with $status: $(tail -20 "$scratch/quit.err")"
        grep -q "did not stop" "$scratch/quit.err" && fail "$window, try $i: $(grep "did not stop" "$scratch/quit.err")"
    done
done
echo "The program quit $windowTries times with each statistics window studying 20,000 identified spectra."

# One try of a road: the program opens the project (a first start, as the user's); once its window
# shows, a later start asks it for the statistics window $1 (the sequence windows, of the spectrum
# shown, need one); the road $2 is taken at a random moment 0-1 s after that window shows, and the
# program must end by itself with 0. An unedited project asks nothing on the way out.
statistics=(clusterSequence moleculeSequence compositionSpeedDependence lineAreaSpeedDependence moleculeSpeedDependence)
road() {
    "$program" "$scratch/many.vlr" >"$scratch/road.out" 2>"$scratch/road.err" &
    local pid=$! shown document window="" w
    document=$(programWindows "$pid" 1) || { endOf "$pid" 1; fail "$1: the document window did not show: $(tail -20 "$scratch/road.err")"; }
    timeout 30 "$program" --open-statistics "$1" >"$scratch/later.out" 2>"$scratch/later.err" ||
        { endOf "$pid" 1; fail "$1: the later start asking for the window ended with $?: $(cat "$scratch/later.err")"; }
    shown=$(programWindows "$pid" 2) || { endOf "$pid" 1; fail "$1: the statistics window did not show: $(tail -20 "$scratch/road.err")"; }
    for w in $shown; do [ "$w" = "$document" ] || window=$w; done
    sleep "0.$(printf %03d $((RANDOM % 1000)))"
    case $2 in
    quit) pressIn "$window" ctrl+q ;;
    sigterm) kill -TERM "$pid" ;;
    close-statistics-first) pressIn "$window" ctrl+w; pressIn "$document" ctrl+w ;;
    close-document-first) pressIn "$document" ctrl+w; pressIn "$window" ctrl+w ;;
    esac
    sleep 0.5
    xdotool search --onlyvisible --name "^Do you want to save the changes" >/dev/null 2>&1 &&
        { endOf "$pid" 1; fail "$1, $2: the unedited project asks to be saved"; }
    endOf "$pid" 60
}
for window in "${statistics[@]}"; do
    for way in quit sigterm close-statistics-first close-document-first; do
        for i in $(seq 1 "$roadTries"); do
            road "$window" "$way"
            status=$?
            [ "$status" = 0 ] || fail "$window, $way, try $i ended with $status: $(tail -20 "$scratch/road.err")"
            grep -q "did not stop" "$scratch/road.err" && fail "$window, $way, try $i: $(grep "did not stop" "$scratch/road.err")"
        done
    done
done
echo "The program ended $roadTries times by each road out of each statistics window studying 20,000 identified spectra."
