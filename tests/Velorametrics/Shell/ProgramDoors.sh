#!/bin/bash
# The program's door for later starts, as two processes of the real program with their own home
# and runtime folder: starts at the same moment leave one program, which takes the other's files;
# a later start's answer arrives each time, also when the request's work ends on a worker; a later
# start naming a project whose spectra cannot be read ends with 1 and the reason.
# Arguments: <velorametrics> <make_sample_data_set> <make_sample_project> <scratch folder>.
# Run under xvfb-run.
set -u
program=$1
makeDataSet=$2
makeProject=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch"
# Short paths: the socket's path must fit a socket address (107 bytes).
base=$(mktemp -d /tmp/velo-doors-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$base"
}
trap cleanup EXIT
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
fail() { echo "FAILED: $*" >&2; exit 1; }

# A fresh home and runtime folder.
freshHome() {
    export HOME="$base/$1"
    export XDG_RUNTIME_DIR="$HOME/run"
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}
waitForSocket() {
    for _ in $(seq 1 600); do
        [ -S "$XDG_RUNTIME_DIR/velorametrics.socket" ] && return 0
        sleep 0.1
    done
    fail "no program listened in $HOME"
}
running() { local n=0; for pid in "$@"; do kill -0 "$pid" 2>/dev/null && n=$((n + 1)); done; echo $n; }

"$makeDataSet" "$scratch/sample50.h5" 50 >/dev/null 2>&1 || fail "no sample data set"
"$makeProject" "$scratch/sample50.h5" "$scratch/sample50.vlr" >/dev/null 2>"$scratch/project.err" ||
    fail "no sample project: $(tail -3 "$scratch/project.err")"
# A copy damaged in the middle, among the spectra: the project's own settings still read.
cp "$scratch/sample50.vlr" "$scratch/damaged.vlr"
size=$(stat -c %s "$scratch/damaged.vlr")
head -c 256 /dev/zero | tr '\0' '\377' | dd of="$scratch/damaged.vlr" bs=1 seek=$((size * 3 / 5)) conv=notrunc status=none

# Starts at the same moment, and 0.02 s apart, on a fresh home: one program, which takes the
# other start's file; the other ends with 0 once the file is open there.
round=0
for gap in 0 0.02 0; do
    round=$((round + 1))
    freshHome "same$round"
    first=$scratch/sample50.vlr
    second=$([ "$gap" = 0 ] && echo "$first" || echo "$scratch/run.vlr")
    [ -e "$scratch/run.vlr" ] || cp "$scratch/sample50.vlr" "$scratch/run.vlr"
    "$program" "$first" >"$scratch/a$round.out" 2>"$scratch/a$round.err" &
    a=$!
    sleep "$gap"
    "$program" "$second" >"$scratch/b$round.out" 2>"$scratch/b$round.err" &
    b=$!
    pids+=("$a" "$b")
    waitForSocket
    # The start that handed over ends; the program runs on.
    for _ in $(seq 1 300); do [ "$(running "$a" "$b")" = 1 ] && break; sleep 0.1; done
    [ "$(running "$a" "$b")" = 1 ] || fail "round $round: $(running "$a" "$b") programs run on one home"
    if kill -0 "$a" 2>/dev/null; then survivor=$a; ended=$b; else survivor=$b; ended=$a; fi
    wait "$ended"
    status=$?
    [ "$status" = 0 ] || fail "round $round: the start that handed over ended with $status: $(cat "$scratch"/[ab]$round.err)"
    sleep 0.5
    [ "$(running "$a" "$b")" = 1 ] || fail "round $round: the program ended"
    kill "$survivor"
    wait "$survivor" 2>/dev/null
done

# A program with a document open; later starts follow one another.
freshHome doors
"$program" "$scratch/sample50.vlr" >"$scratch/program.out" 2>"$scratch/program.err" &
killed=$!
pids+=($killed)
waitForSocket
# A program killed leaves its lock file and socket: the next start is the program all the same.
kill -KILL "$killed"
wait "$killed" 2>/dev/null
[ -S "$XDG_RUNTIME_DIR/velorametrics.socket" ] && [ -e "$XDG_RUNTIME_DIR/velorametrics.lock" ] ||
    fail "the killed program left no socket and lock file"
"$program" "$scratch/sample50.vlr" >"$scratch/program.out" 2>"$scratch/program.err" &
pids+=($!)
for _ in $(seq 1 300); do flock -n "$XDG_RUNTIME_DIR/velorametrics.lock" true || break; sleep 0.05; done
flock -n "$XDG_RUNTIME_DIR/velorametrics.lock" true && fail "the program after the killed one took no lock"
later() { timeout 30 "$program" "$@" >"$scratch/later.out" 2>"$scratch/later.err"; }

# The import's work ends on a worker: every start hears its answer.
for i in $(seq 1 8); do
    later --import-data addH5Data --file "$scratch/sample50.h5"
    status=$?
    [ "$status" = 0 ] || fail "import $i ended with $status: $(cat "$scratch/later.err")"
done
grep -q "different thread\|Invalid socket" "$scratch/program.err" && fail "the program touched a socket off its thread: $(grep -m3 "different thread\|Invalid socket" "$scratch/program.err")"

# A project whose spectra cannot be read: the start ends with 1 and the reason, which names the
# spectrum; one that reads ends with 0 once its spectra are in.
later "$scratch/damaged.vlr"
status=$?
[ "$status" = 1 ] || fail "the damaged project ended with $status: $(cat "$scratch/later.err")"
grep -q "damaged.vlr: .*Coding path: spectra.Index [0-9]" "$scratch/later.err" ||
    fail "the damaged project's reason names no spectrum: $(cat "$scratch/later.err")"
grep -q "The file was left as it is.$" "$scratch/later.err" || fail "no word on the file: $(cat "$scratch/later.err")"
echo "The damaged project: $(cat "$scratch/later.err")"
later "$scratch/run.vlr" || fail "a project that reads ended with $?: $(cat "$scratch/later.err")"
later "$scratch"
status=$?
grep -qF "is not a regular file. The file was left as it is." "$scratch/later.err" ||
    fail "a folder ended with $status: $(cat "$scratch/later.err")"
echo "One program per home, and every later start heard its outcome."
