#!/bin/bash
# Two starts of the program on one display, with a fresh home and no runtime folder: the second
# hands its request to the first and ends with the request's outcome; the first runs on.
# Arguments: <velorametrics> <scratch folder>. Run under xvfb-run.
set -u
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
# A short home: the socket's path must fit a socket address (107 bytes), or the program takes
# its last folder, in the temporary folder.
export HOME=$(mktemp -d /tmp/velo-second-start-XXXXXX)
trap 'rm -rf "$HOME"' EXIT
unset XDG_RUNTIME_DIR XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
# A temporary folder of the test's own too: no start reaches a program of the user's there.
export TMPDIR="$HOME/tmp"
mkdir -p "$TMPDIR"
socket="$HOME/.cache/Velorametrics/runtime/velorametrics.socket"
fail() { echo "FAILED: $*" >&2; kill "$first" 2>/dev/null; exit 1; }

"$program" >"$scratch/first.out" 2>"$scratch/first.err" &
first=$!
for _ in $(seq 1 300); do
    [ -S "$socket" ] && break
    kill -0 "$first" 2>/dev/null || fail "the first start ended: $(tail -5 "$scratch/first.err")"
    sleep 0.5
done
[ -S "$socket" ] || fail "the first start opened no socket"
[ "$(stat -c %a "$(dirname "$socket")")" = 700 ] || fail "the socket's folder is open to others"

# expect <status> <text the second start prints, or ""> -- <arguments>
expect() {
    local status=$1 text=$2
    shift 3
    "$program" "$@" >"$scratch/second.out" 2>"$scratch/second.err"
    local got=$?
    [ "$got" = "$status" ] || fail "$* ended with $got, not $status: $(cat "$scratch/second.err")"
    [ -z "$text" ] || grep -qF -- "$text" "$scratch/second.err" || fail "$* did not say \"$text\": $(cat "$scratch/second.err")"
    kill -0 "$first" 2>/dev/null || fail "the first start ended after $*"
}
expect 1 "velorametrics: Failed to export the lines as CSV!" -- --export-data exportCSV --file "$scratch/missing/lines.csv"
expect 1 "run\\xFF.vlr" -- "$scratch/run"$'\xff'".vlr"
expect 0 "" -- --open-window about
expect 0 "" --
kill "$first"
wait "$first" 2>/dev/null
echo "The second starts heard the outcomes of their requests."
