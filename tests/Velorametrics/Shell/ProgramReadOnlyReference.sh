#!/bin/bash
# The program with its reference folder where it cannot write: the database an earlier start left
# in the write-ahead log opens to be read (a document window, status 0) and stays as it was; one
# that cannot be opened without writing (its layout older) ends the start with 1 once its alert is
# read. As the superuser, whom file modes do not stop, the folder is bound read-only in a mount
# namespace of the test's own; skipped (77) where that cannot be done.
# Arguments: <velorametrics> <scratch folder>. Run under xvfb-run.
set -u
program=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/ProgramOnDisplay.sh"
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
reference="$HOME/.local/share/group.edu.Marnwick.Vexa.Tolvo.Velorametrics/Reference"
database="$reference/reference.sqlite"

if [ "$(id -u)" = 0 ] && ! unshare -m --propagation private true 2>/dev/null; then
    echo "as the superuser the folder is bound read-only in a mount namespace of its own: unshare -m fails here" >&2
    exit 77
fi
# Runs the command with the reference folder read-only, in the background, its output in
# $scratch/run.out and run.err; its pid in $started.
startReadOnly() {
    if [ "$(id -u)" != 0 ]; then
        chmod a-w "$reference"
        "$@" >"$scratch/run.out" 2>"$scratch/run.err" &
    else
        # unshare and the shell hand their process on (exec): $! is the program's.
        unshare -m --propagation private bash -c 'mount --bind -o ro "$0" "$0" || exit 77; exec "$@"' "$reference" "$@" \
            >"$scratch/run.out" 2>"$scratch/run.err" &
    fi
    started=$!
}
writable() { chmod u+w "$reference"; }
# Sets the byte at offset $1 of the database's header to $2.
setHeaderByte() { printf "$(printf '\\%03o' "$2")" | dd of="$database" bs=1 seek="$1" conv=notrunc status=none; }

"$program" --check-startup >"$scratch/first.out" 2>"$scratch/first.err" || fail "the first start: $(tail -3 "$scratch/first.err")"
[ -f "$database" ] || fail "no reference database was installed"
# In the write-ahead log, as earlier builds left it (the header's read and write versions 2).
setHeaderByte 18 2
setHeaderByte 19 2
cp "$database" "$scratch/before.sqlite"

startReadOnly "$program" --check-startup
endOf "$started" 120
status=$?
writable
[ "$status" = 77 ] && { echo "the folder could not be bound read-only" >&2; exit 77; }
[ "$status" = 0 ] || fail "a start on the read-only folder ended with $status: $(grep -v ' \(debug\|info\): ' "$scratch/run.err" | tail -3)"
cmp -s "$database" "$scratch/before.sqlite" || fail "the read-only database changed"
[ "$(ls -A "$reference")" = reference.sqlite ] || fail "files were made beside it: $(ls -A "$reference")"

# An older layout (user version 32, the header's bytes 60 to 63) needs writing: the start ends
# with 1 once the alert is read.
setHeaderByte 63 32
startReadOnly "$program"
answerAlert "Failed to migrate the database to the latest version" || { kill "$started"; fail "no alert was shown"; }
endOf "$started" 60
status=$?
writable
[ "$status" = 1 ] || fail "a start that cannot open the database ended with $status: $(grep -v ' \(debug\|info\): ' "$scratch/run.err" | tail -3)"
echo "read-only reference folder: opened to be read, and a start that cannot open it ends with 1"
