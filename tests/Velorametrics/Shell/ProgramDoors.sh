#!/bin/bash
# The program's door for later starts, as two processes of the real program with their own home
# and runtime folder: starts at the same moment leave one program, which takes the other's files;
# a later start's answer arrives each time, also when the request's work ends on a worker; a later
# start naming a project whose spectra cannot be read ends with 1 and the reason. One program per
# home whatever the environment: later starts with another runtime folder or none reach it; a
# program that cannot listen, or is stopped, has later starts told so at once; a runtime folder
# the user cannot write leaves one program however many starts come; a lock that cannot be made
# starts none. The doors' table: a lock that cannot be written starts no program, a lock held by
# something that never says who it is and a socket removed where no other can be made have later
# starts told so at once, a removed socket is made anew, a lock file emptied, overwritten or removed
# under the program is written again, one replaced by a folder or a symbolic link is put right and
# later starts reach the program meanwhile, --open-statistics of a sequence window sent before a
# spectrum is selected opens it once there is one (or ends with 1 and why, when the project has
# none), a first start whose documents do not open ends with 1 once
# its alert is read, and a command line whose paths cannot be made whole ends with 2 and why.
# Every program runs in a session of its own, and goes with whatever it started when the test ends
# with it; none has a session bus (a start must not launch one).
# Arguments: <velorametrics> <make_sample_data_set> <make_sample_project> <scratch folder>
# [<slowdown>: how many times slower than an ordinary build the programs run, 1 when not given].
# Run under xvfb-run. The test runs beside other work (other tests, builds): it waits on conditions,
# and its bounds are generous. What must come "at once" is bounded well below the two minutes a
# start would wait otherwise.
set -u
program=$1
makeDataSet=$2
makeProject=$3
scratch=$4
slowdown=${5:-1}
# The bound of what must come at once, in seconds: far below the two minutes a start waits for a
# program that does not take its request.
atOnce=$((60 * slowdown))
rm -rf "$scratch"
mkdir -p "$scratch"
# Short paths: the socket's path must fit a socket address (107 bytes).
base=$(mktemp -d /tmp/velo-doors-XXXXXX)
pids=()
userBase=
# Ends the processes the test started, each with what it started in turn (a start runs in a
# session, and so a process group, of its own: setsid): asked first, then made to.
endStarted() {
    local pid
    for pid in "${pids[@]}"; do
        kill -- -"$pid" 2>/dev/null || kill "$pid" 2>/dev/null
        kill -CONT -- -"$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        for _ in $(seq 1 100); do kill -0 -- -"$pid" 2>/dev/null || kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- -"$pid" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    pids=()
}
cleanup() {
    endStarted
    rm -rf "$base"
    [ -n "$userBase" ] && [ "$userBase" != "$base" ] && rm -rf "$userBase"
}
trap cleanup EXIT
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
# No session bus: where one would be, nothing is.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$base/no-session-bus"
fail() { echo "FAILED: $*" >&2; exit 1; }
source "$(dirname "$0")/ProgramOnDisplay.sh"
lockFile() { echo "$HOME/.local/share/group.edu.Marnwick.Vexa.Tolvo.Velorametrics/velorametrics.lock"; }

# A fresh home, runtime folder and temporary folder (where the program's last socket folder
# lies): no start reaches a program of the user that the test did not start.
freshHome() {
    export HOME="$base/$1"
    export XDG_RUNTIME_DIR="$HOME/run"
    export TMPDIR="$HOME/tmp"
    mkdir -p "$XDG_RUNTIME_DIR" "$TMPDIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}
waitForSocket() {
    for _ in $(seq 1 600); do
        [ -S "$XDG_RUNTIME_DIR/velorametrics.socket" ] && return 0
        sleep 0.1
    done
    fail "no program listened in $HOME"
}
# Waits up to 30 s (the program looks at its lock every second) for the lock file to name the
# process $1 and the socket it listens at.
lockSays() {
    for _ in $(seq 1 300); do
        # Nothing that is no file is read: a FIFO in the lock's place would keep the reader waiting.
        [ -f "$(lockFile)" ] || { sleep 0.1; continue; }
        grep -qx "pid $1" "$(lockFile)" 2>/dev/null && grep -q "^socket /" "$(lockFile)" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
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
    setsid "$program" "$first" >"$scratch/a$round.out" 2>"$scratch/a$round.err" &
    a=$!
    sleep "$gap"
    setsid "$program" "$second" >"$scratch/b$round.out" 2>"$scratch/b$round.err" &
    b=$!
    pids+=("$a" "$b")
    waitForSocket
    # The start that handed over ends; the program runs on.
    for _ in $(seq 1 1200); do [ "$(running "$a" "$b")" = 1 ] && break; sleep 0.1; done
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
setsid "$program" "$scratch/sample50.vlr" >"$scratch/program.out" 2>"$scratch/program.err" &
killed=$!
pids+=($killed)
waitForSocket
# A program killed leaves its lock file and socket: the next start is the program all the same.
kill -KILL "$killed"
wait "$killed" 2>/dev/null
[ -S "$XDG_RUNTIME_DIR/velorametrics.socket" ] && [ -e "$(lockFile)" ] ||
    fail "the killed program left no socket and lock file"
setsid "$program" "$scratch/sample50.vlr" >"$scratch/program.out" 2>"$scratch/program.err" &
served=$!
pids+=($served)
for _ in $(seq 1 1200); do flock -n "$(lockFile)" true || break; sleep 0.05; done
flock -n "$(lockFile)" true && fail "the program after the killed one took no lock"
later() { timeout 120 "$program" "$@" >"$scratch/later.out" 2>"$scratch/later.err"; }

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
grep -q "damaged.vlr: The spectrum .*number [0-9]* of 50 in the file,\? cannot be read" "$scratch/later.err" ||
    fail "the damaged project's reason names no spectrum: $(cat "$scratch/later.err")"
grep -q "spectra.Index" "$scratch/later.err" && fail "the damaged spectrum is named by its coding path: $(cat "$scratch/later.err")"
grep -q "The file was left as it is.$" "$scratch/later.err" || fail "no word on the file: $(cat "$scratch/later.err")"
echo "The damaged project: $(cat "$scratch/later.err")"
later "$scratch/run.vlr" || fail "a project that reads ended with $?: $(cat "$scratch/later.err")"
later "$scratch"
status=$?
grep -qF "is not a regular file. The file was left as it is." "$scratch/later.err" ||
    fail "a folder ended with $status: $(cat "$scratch/later.err")"
later "$scratch/missing.vlr"
status=$?
[ "$status" = 1 ] && grep -qxF "velorametrics: $scratch/missing.vlr: The file \"$scratch/missing.vlr\" does not exist." "$scratch/later.err" ||
    fail "a missing file ended with $status: $(cat "$scratch/later.err")"

# Later starts from another environment (ssh, cron: no runtime folder, or another one) reach the
# program all the same.
for runtime in none other; do
    if [ "$runtime" = none ]; then
        env -u XDG_RUNTIME_DIR timeout 120 "$program" --open-window about >"$scratch/later.out" 2>"$scratch/later.err"
    else
        mkdir -p "$HOME/run2" && chmod 700 "$HOME/run2"
        XDG_RUNTIME_DIR="$HOME/run2" timeout 120 "$program" --open-window about >"$scratch/later.out" 2>"$scratch/later.err"
    fi
    status=$?
    [ "$status" = 0 ] || fail "a later start with runtime folder $runtime ended with $status: $(cat "$scratch/later.err")"
done
kill -0 "$served" 2>/dev/null || fail "the program ended"

# A stopped program: a later start says so at once, and is served once it continues.
kill -STOP "$served"
started=$(date +%s)
later --open-window about
status=$?
[ "$status" = 1 ] && grep -qF "(process $served), but it is stopped" "$scratch/later.err" ||
    fail "a later start to a stopped program ended with $status: $(cat "$scratch/later.err")"
[ $(($(date +%s) - started)) -lt "$atOnce" ] || fail "a later start waited for a stopped program"
kill -CONT "$served"
later --open-window about || fail "the program that continued did not serve: $(cat "$scratch/later.err")"
kill "$served"
wait "$served" 2>/dev/null

# The other way round: the program has no runtime folder, the later start has one.
freshHome without
setsid env -u XDG_RUNTIME_DIR "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
served=$!
pids+=($served)
for _ in $(seq 1 600); do [ -S "$HOME/.cache/Velorametrics/runtime/velorametrics.socket" ] && break; sleep 0.1; done
later --open-window about || fail "a start with a runtime folder did not reach the program without one: $(cat "$scratch/later.err")"
[ "$(running "$served")" = 1 ] || fail "the program without a runtime folder ended"
kill "$served"
wait "$served" 2>/dev/null

# A program that cannot listen anywhere (each socket's place taken by a folder): it runs and
# says why; a later start is told so at once and starts no program.
freshHome deaf
for folder in "$XDG_RUNTIME_DIR" "$HOME/.cache/Velorametrics/runtime" "$TMPDIR/velorametrics-$(id -u)"; do
    mkdir -p "$folder/velorametrics.socket/taken"
    chmod 700 "$folder"
done
setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
served=$!
pids+=($served)
for _ in $(seq 1 600); do grep -q "^no channel" "$(lockFile)" 2>/dev/null && break; sleep 0.1; done
grep -q "^no channel .*cannot be made: Address already in use" "$(lockFile)" ||
    fail "the program that cannot listen left no word for later starts: $(cat "$(lockFile)" 2>&1)"
grep -qF "later starts cannot reach this program" "$scratch/program.err" || fail "the program did not say it cannot listen"
started=$(date +%s)
later --open-window about
status=$?
[ "$status" = 1 ] && grep -qF "takes no requests from later starts" "$scratch/later.err" ||
    fail "a later start to a program that cannot listen ended with $status: $(cat "$scratch/later.err")"
[ $(($(date +%s) - started)) -lt "$atOnce" ] || fail "a later start waited for a program that cannot listen"
[ "$(running "$served")" = 1 ] || fail "the program that cannot listen ended"
kill "$served"
wait "$served" 2>/dev/null

# A lock that cannot be made (the data folder's place is taken by a file): no program starts,
# and the start says why.
freshHome nolock
mkdir -p "$HOME/.local/share"
echo "no folder" >"$HOME/.local/share/group.edu.Marnwick.Vexa.Tolvo.Velorametrics"
timeout 30 "$program" >"$scratch/later.out" 2>"$scratch/later.err"
status=$?
[ "$status" = 1 ] && grep -qF "cannot be made: Not a directory; no program was started." "$scratch/later.err" ||
    fail "a start without a lock ended with $status: $(cat "$scratch/later.err")"

# Doors that must not keep a start waiting, nor tell success for a failure. Each door runs on a
# fresh home and prints its start's stderr to door.err; the table gives the status it must end
# with, a text it must print there, and the seconds it may take at most (times the slowdown of a
# sanitizer build): generous, as beside other work, yet below the two minutes a start would wait. The project of 20,000 spectra that some doors read is made before, untimed.
"$makeDataSet" "$scratch/many.h5" 20000 >/dev/null 2>&1 && "$makeProject" "$scratch/many.h5" "$scratch/many.vlr" >/dev/null 2>&1 ||
    fail "no project of 20,000 spectra"
rm -f "$scratch/many.h5"
# A copy with a spectrum late in the file damaged: read on one processor, it fails seconds after
# its window shows.
cp "$scratch/many.vlr" "$scratch/late.vlr"
size=$(stat -c %s "$scratch/late.vlr")
head -c 256 /dev/zero | tr '\0' '\377' | dd of="$scratch/late.vlr" bs=1 seek=$((size * 995 / 1000)) conv=notrunc status=none
# Runs the program as the first start with the arguments, answers its alert, and waits for its end.
firstStartAnswered() {
    setsid "$program" "$@" >"$scratch/door.out" 2>"$scratch/door.err" &
    local start=$!
    pids+=($start)
    answerAlert "The project could not be opened" || { kill "$start"; echo "no alert" >>"$scratch/door.err"; }
    for _ in $(seq 1 1200); do kill -0 "$start" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$start" 2>/dev/null && { kill "$start"; echo "the program ran on" >>"$scratch/door.err"; }
    wait "$start"
}
# One try of a later start whose project's reading the program's quit or the window's close ($1
# names which) cuts short; its status.
cutShort() {
    setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
    local served=$! first window w shown
    pids+=($served)
    first=$(programWindows "$served" 1) || { echo "no document window showed" >>"$scratch/door.err"; return 99; }
    waitForSocket
    timeout 60 "$program" "$scratch/many.vlr" >"$scratch/door.out" 2>"$scratch/door.err" &
    local later=$!
    for _ in $(seq 1 600); do
        shown=$(xdotool search --all --onlyvisible --pid "$served" --name "^Sample campaign" 2>/dev/null | head -1)
        [ -n "$shown" ] && break
        sleep 0.02
    done
    [ -n "$shown" ] || { echo "the project's window did not show" >>"$scratch/door.err"; return 99; }
    if [ "$1" = "later start, loading cut short by a quit" ]; then pressIn "$shown" ctrl+q; else pressIn "$shown" ctrl+w; fi
    wait "$later"
    local status=$?
    if [ "$1" = "later start, loading cut short by a quit" ]; then
        endOf "$served" 30 >/dev/null || echo "the program did not end by itself" >>"$scratch/door.err"
    else
        [ "$(running "$served")" = 1 ] || echo "the program ended" >>"$scratch/door.err"
    fi
    return $status
}
door() {
    case $1 in
    "unwritable lock")
        # No file may grow (a full folder): the start cannot say who it is in the lock. What it
        # says goes through a pipe, which the limit does not stop.
        (trap '' XFSZ; ulimit -f 0; exec timeout 30 "$program" 2>&1 >/dev/null) | cat >"$scratch/door.err"
        local status=${PIPESTATUS[0]}
        flock -n "$(lockFile)" true || echo "the lock is still held" >>"$scratch/door.err"
        return $status ;;
    "silent holder")
        # Held by something that never writes who it is.
        mkdir -p "$(dirname "$(lockFile)")" && : >"$(lockFile)"
        setsid flock -o "$(lockFile)" sleep 300 &
        pids+=($!)
        for _ in $(seq 1 1200); do flock -n "$(lockFile)" true || break; sleep 0.05; done
        timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err" ;;
    "socket removed")
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        pids+=($!)
        waitForSocket
        rm "$XDG_RUNTIME_DIR/velorametrics.socket"
        timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        [ -S "$XDG_RUNTIME_DIR/velorametrics.socket" ] || echo "no socket made anew" >>"$scratch/door.err"
        return $status ;;
    "socket removed, none to make")
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        pids+=($!)
        waitForSocket
        rm "$XDG_RUNTIME_DIR/velorametrics.socket"
        for folder in "$XDG_RUNTIME_DIR" "$HOME/.cache/Velorametrics/runtime" "$TMPDIR/velorametrics-$(id -u)"; do
            mkdir -p "$folder/velorametrics.socket/taken"
            chmod 700 "$folder"
        done
        timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err"
        return $? ;;
    "lock emptied" | "lock overwritten" | "lock removed")
        # The program writes its lock again; a later start from another environment (no runtime
        # folder: it finds the program by the lock alone) reaches it, and no second program starts.
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        waitForSocket
        lockSays "$served" || { echo "the lock never named the program's socket" >>"$scratch/door.err"; return 99; }
        case $1 in
        "lock emptied") : >"$(lockFile)" ;;
        "lock overwritten") printf 'velorametrics program\npid 1\nhost elsewhere\n' >"$(lockFile)" ;;
        "lock removed") rm "$(lockFile)" ;;
        esac
        lockSays "$served" || { echo "the lock was not written again: $(head -c 200 "$(lockFile)" 2>&1)" >>"$scratch/door.err"; return 99; }
        env -u XDG_RUNTIME_DIR timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        [ "$(running "$served")" = 1 ] || echo "the program ended" >>"$scratch/door.err"
        flock -n "$(lockFile)" true && echo "the lock is not held" >>"$scratch/door.err"
        grep -q "The program lock .* \(written\|taken\) again" "$scratch/program.err" ||
            echo "the program did not say it wrote its lock again" >>"$scratch/door.err"
        return $status ;;
    "lock replaced by a folder" | "lock replaced by a symlink" | "lock replaced by a FIFO")
        # A later start at once, before the program has put its lock right, reaches it at its
        # socket; the program puts the lock right, and one that finds it by the lock alone (no
        # runtime folder) reaches it too. No second program starts.
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        waitForSocket
        lockSays "$served" || { echo "the lock never named the program's socket" >>"$scratch/door.err"; return 99; }
        rm "$(lockFile)"
        case $1 in
        "lock replaced by a folder") mkdir "$(lockFile)" && : >"$(lockFile)/kept" ;;
        "lock replaced by a symlink") : >"$HOME/target" && ln -s "$HOME/target" "$(lockFile)" ;;
        "lock replaced by a FIFO") : >"$HOME/target" && mkfifo "$(lockFile)" ;;
        esac
        timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        lockSays "$served" || { echo "the lock was not put right: $(ls -la "$(lockFile)" 2>&1)" >>"$scratch/door.err"; return 99; }
        env -u XDG_RUNTIME_DIR timeout 60 "$program" --open-window about >>"$scratch/door.out" 2>>"$scratch/door.err" ||
            status=$?
        [ "$(running "$served")" = 1 ] || echo "the program ended" >>"$scratch/door.err"
        flock -n "$(lockFile)" true && echo "the lock is not held" >>"$scratch/door.err"
        [ -e "$HOME/target" ] || ls "$(dirname "$(lockFile)")"/velorametrics.lock.folder-*/kept >/dev/null 2>&1 ||
            echo "what stood in the lock's place was lost" >>"$scratch/door.err"
        return $status ;;
    "empty folder in the lock's place" | "full folder in the lock's place" | "symlink in the lock's place" | "FIFO in the lock's place")
        # Before any start, with no program running: the start clears the place as a running
        # program would (a full folder is moved aside, whole), is the program, and a later start
        # reaches it.
        mkdir -p "$(dirname "$(lockFile)")"
        : >"$HOME/target"
        case $1 in
        "empty folder in the lock's place") mkdir "$(lockFile)" ;;
        "full folder in the lock's place") mkdir "$(lockFile)" && : >"$(lockFile)/kept" ;;
        "symlink in the lock's place") ln -s "$HOME/target" "$(lockFile)" ;;
        "FIFO in the lock's place") mkfifo "$(lockFile)" ;;
        esac
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        lockSays "$served" || lockSays "$served" ||
            { echo "the start did not take the lock: $(ls -la "$(lockFile)" 2>&1) $(cat "$scratch/program.err")" >>"$scratch/door.err"; return 99; }
        timeout 60 "$program" --open-window about >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        [ "$(running "$served")" = 1 ] || echo "the program ended" >>"$scratch/door.err"
        [ -f "$(lockFile)" ] && [ ! -L "$(lockFile)" ] || echo "the lock is no file" >>"$scratch/door.err"
        [ -e "$HOME/target" ] || echo "what the link named was lost" >>"$scratch/door.err"
        if [ "$1" = "full folder in the lock's place" ]; then
            ls "$(dirname "$(lockFile)")"/velorametrics.lock.folder-*/kept >/dev/null 2>&1 ||
                echo "the folder in the lock's place was lost" >>"$scratch/door.err"
        fi
        return $status ;;
    "later start, loading cut short by a quit" | "later start, loading cut short by a close")
        # A later start's project is still being read when the program quits, or its window is
        # closed: its spectra were not read, and the start ends with 1 and says so.
        # The key goes as soon as the project's window shows; a try whose spectra were all read
        # before it (the program logs the project's summary then) cut nothing short, and is made
        # again.
        local try status
        for try in 1 2 3 4 5; do
            cutShort "$1"
            status=$?
            [ "$status" = 0 ] && grep -q "Project: Sample campaign generated" "$scratch/program.err" && { endStarted; continue; }
            return $status
        done
        echo "the spectra were read before every key" >>"$scratch/door.err"
        return 99 ;;
    "command lines, first and later start")
        # One answer for one command line, whether the start is the program (here the start-up
        # check, which runs a program of its own and ends) or hands it to a running one.
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        waitForSocket
        echo "not a database" >"$scratch/not-a-database.vlr"
        local line expected first later
        local lines=(
            "2|--spectrum 5E0A5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"
            "2|--project 8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"
            "2|--bogus"
            "1|--open-statistics lineAreaSpeedDependence --project 8C1B5E6A-0F43-4A8E-9D3B-2C7F1E0A4B5D"
            "1|--import-data referenceDatabase --file $scratch/missing.sqlite"
            "1|--import-data referenceDatabase --file $scratch/not-a-database.vlr"
            "0|--open-window about"
            "0|-name velo -title Velorametrics -testability --reverse"
        )
        for entry in "${lines[@]}"; do
            IFS='|' read -r expected line <<<"$entry"
            # shellcheck disable=SC2086
            timeout 60 "$program" --check-startup $line >"$scratch/first.out" 2>"$scratch/first.err"
            first=$?
            # shellcheck disable=SC2086
            timeout 60 "$program" $line >"$scratch/later.out" 2>"$scratch/later.err"
            later=$?
            [ "$first" = "$expected" ] && [ "$later" = "$expected" ] || {
                echo "\"$line\": the first start ended with $first ($(grep -v "^Start-up check" "$scratch/first.err" | tail -3)), the later start with $later ($(cat "$scratch/later.err")), not $expected" >>"$scratch/door.err"
                return 99
            }
            if [ "$expected" = 1 ]; then
                # The same words at both.
                grep -qF -- "$(cat "$scratch/later.err")" "$scratch/first.err" ||
                    { echo "\"$line\": the first start said $(cat "$scratch/first.err"), the later start $(cat "$scratch/later.err")" >>"$scratch/door.err"; return 99; }
            fi
            echo "$line: $first and $later" >>"$scratch/door.out"
            cat "$scratch/later.err" >>"$scratch/door.err"
        done
        [ "$(running "$served")" = 1 ] || { echo "the program ended" >>"$scratch/door.err"; return 99; }
        return 0 ;;
    "--open-statistics before a spectrum is selected" | "--open-statistics of a project without spectra")
        # A project being read: the request waits for its first spectrum and opens the window. A
        # new project has none: the request ends with 1 and says why.
        local project=("$scratch/sample50.vlr")
        [ "$1" = "--open-statistics of a project without spectra" ] && project=()
        setsid "$program" "${project[@]}" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        programWindows "$served" 1 >/dev/null || { echo "no document window showed" >>"$scratch/door.err"; return 99; }
        timeout 60 "$program" --open-statistics clusterSequence >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        if [ ${#project[@]} = 1 ]; then
            programWindows "$served" 2 >/dev/null || echo "the statistics window did not show" >>"$scratch/door.err"
        fi
        return $status ;;
    "no session bus")
        # A session without a bus (no address, none in the runtime folder): the start launches
        # none. A dbus-launch of the test's own says whether it was run (where the system has none
        # in its own folder, the library looks for it on the path).
        mkdir -p "$HOME/bin"
        printf '#!/bin/sh\n: >"%s/dbus-launched"\nexit 1\n' "$HOME" >"$HOME/bin/dbus-launch"
        chmod +x "$HOME/bin/dbus-launch"
        env -u DBUS_SESSION_BUS_ADDRESS PATH="$HOME/bin:$PATH" timeout 60 "$program" --check-startup \
            >"$scratch/door.err" 2>&1
        local status=$?
        [ -e "$HOME/dbus-launched" ] && { echo "the start launched a session bus" >>"$scratch/door.err"; return 99; }
        return $status ;;
    "empty --file")
        timeout 30 "$program" --export-data exportReferenceDatabase --file "" >"$scratch/door.out" 2>"$scratch/door.err" ;;
    "empty --file to a running program")
        setsid "$program" >"$scratch/program.out" 2>"$scratch/program.err" &
        local served=$!
        pids+=($served)
        waitForSocket
        timeout 30 "$program" --import-data addH5Data --file "" >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        [ "$(running "$served")" = 1 ] || echo "the program ended" >>"$scratch/door.err"
        return $status ;;
    "relative --file, current folder gone" | "relative file to open, current folder gone")
        local argument=(--export-data exportReferenceDatabase --file copy.sqlite)
        [ "$1" = "relative file to open, current folder gone" ] && argument=(project.vlr)
        mkdir "$HOME/gone"
        (cd "$HOME/gone" && rmdir "$HOME/gone" && exec timeout 30 "$program" "${argument[@]}") \
            >"$scratch/door.out" 2>"$scratch/door.err" ;;
    "first start, display unreachable")
        # Qt cannot reach the display: the start says so and ends with 1 (no abort, no core), and
        # lets its lock go, so that the next start is the program.
        timeout 30 "$program" -display :77 >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        flock -n "$(lockFile)" true || echo "the lock is still held" >>"$scratch/door.err"
        ls "$HOME"/core* >/dev/null 2>&1 && echo "a core was left" >>"$scratch/door.err"
        return $status ;;
    "start-up check, window closed during its load")
        # The check's document window closed while its spectra are read (on one processor, so
        # that they take seconds): no window was there to see, and the check fails. A try whose
        # spectra were all read before the key (the program logs the project's summary then) cut
        # nothing short, and is made again.
        local try start shown
        for try in 1 2 3 4 5; do
            setsid taskset -c 0 "$program" --check-startup "$scratch/many.vlr" >"$scratch/door.err" 2>&1 &
            start=$!
            pids+=($start)
            shown=
            for _ in $(seq 1 1200); do
                shown=$(xdotool search --all --onlyvisible --pid "$start" --name "^Sample campaign" 2>/dev/null | head -1)
                [ -n "$shown" ] && break
                kill -0 "$start" 2>/dev/null || break
                sleep 0.02
            done
            [ -n "$shown" ] || { echo "the project's window did not show" >>"$scratch/door.err"; return 99; }
            pressIn "$shown" ctrl+w
            endOf "$start" 120
            local status=$?
            [ "$status" = 0 ] && grep -q "Project: Sample campaign generated" "$scratch/door.err" && continue
            return $status
        done
        echo "the spectra were read before every key" >>"$scratch/door.err"
        return 99 ;;
    "start-up check, a spectrum late in the file damaged" | "start-up check, a whole project read on one processor")
        # The verdict waits for the spectra, however long they take (one processor): a spectrum
        # that cannot be read fails the check with the sentence the window shows, and a whole
        # project passes once every spectrum has been read.
        local project=$scratch/late.vlr
        [ "$1" = "start-up check, a whole project read on one processor" ] && project=$scratch/many.vlr
        timeout 300 taskset -c 0 "$program" --check-startup "$project" >"$scratch/door.out" 2>"$scratch/door.err"
        local status=$?
        cat "$scratch/door.out" >>"$scratch/door.err"
        if [ "$project" = "$scratch/late.vlr" ]; then
            grep -qF "velorametrics: $project: The spectrum number " "$scratch/door.err" &&
                grep -q "^Start-up check: The project could not be opened: .*late.vlr: The spectrum number [0-9]* of 20000 in the file cannot be read.* The file was left as it is.$" "$scratch/door.out" ||
                { echo "the check did not say which spectrum cannot be read" >>"$scratch/door.err"; return 99; }
        else
            grep -q "Project: Sample campaign generated" "$scratch/door.err" ||
                { echo "the check ended before the spectra were read" >>"$scratch/door.err"; return 99; }
        fi
        grep -q "did not stop" "$scratch/door.err" && { echo "the program did not end cleanly" >>"$scratch/door.err"; return 99; }
        return $status ;;
    "first start, missing file") firstStartAnswered "$scratch/missing.vlr" ;;
    "first start, damaged project") firstStartAnswered "$scratch/damaged.vlr" ;;
    "first start, damaged and good project")
        # The good project's window stays, and the start did its work with it; its status at the
        # end is 1, as a later start with the same files is answered: one did not open.
        setsid "$program" "$scratch/damaged.vlr" "$scratch/run.vlr" >"$scratch/door.out" 2>"$scratch/door.err" &
        local start=$!
        pids+=($start)
        answerAlert "The project could not be opened" || echo "no alert" >>"$scratch/door.err"
        # The alert gone (while it shows, the windows take no keys), and with it the damaged
        # project's window, which bears the same project name: the good project's alone on screen.
        local window shown
        for _ in $(seq 1 600); do
            shown=$(xdotool search --onlyvisible --name "^Sample campaign" 2>/dev/null)
            window=
            [ -z "$(xdotool search --onlyvisible --name "^The project could not be opened\$" 2>/dev/null)" ] &&
                [ "$(grep -c . <<<"$shown")" = 1 ] && window=$shown
            [ -n "$window" ] || ! kill -0 "$start" 2>/dev/null && break
            sleep 0.1
        done
        if ! kill -0 "$start" 2>/dev/null || [ -z "$window" ]; then
            echo "the program ended, or shows no window of the good project" >>"$scratch/door.err"
            kill "$start" 2>/dev/null
            return 99
        fi
        pressIn "$window" ctrl+q
        for _ in $(seq 1 1200); do kill -0 "$start" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$start" 2>/dev/null && { kill "$start"; echo "the program did not quit" >>"$scratch/door.err"; }
        wait "$start" ;;
    esac
}
doors=(
    "unwritable lock|1|cannot be written: File too large. Later starts could not find the program; no program was started.|60"
    "silent holder|1|is held, but it does not say by which program; nothing was handed over and no program was started.|60"
    "socket removed|0||60"
    "socket removed, none to make|1|was removed, and no other can be made: |60"
    "lock emptied|0||60"
    "lock overwritten|0||60"
    "lock removed|0||60"
    "lock replaced by a folder|0||60"
    "lock replaced by a symlink|0||60"
    "lock replaced by a FIFO|0||60"
    "empty folder in the lock's place|0||60"
    "full folder in the lock's place|0||60"
    "symlink in the lock's place|0||60"
    "FIFO in the lock's place|0||60"
    "later start, loading cut short by a quit|1|velorametrics: $scratch/many.vlr: The spectra of the file were not all read: their window was closed.|180"
    "later start, loading cut short by a close|1|velorametrics: $scratch/many.vlr: The spectra of the file were not all read: their window was closed.|180"
    "command lines, first and later start|0|No reference database was imported from $scratch/not-a-database.vlr: |300"
    "--open-statistics before a spectrum is selected|0||120"
    "--open-statistics of a project without spectra|1|velorametrics: The Ion Cluster Sequence window did not open: it shows one spectrum, and none is named or selected in the project|120"
    "no session bus|0|Start-up check: a document window opened.|120"
    "empty --file|2|velorametrics: --file is given an empty name, which names no file|60"
    "empty --file to a running program|2|velorametrics: --file is given an empty name, which names no file|60"
    "relative --file, current folder gone|2|velorametrics: --file \"copy.sqlite\" cannot be found from the current folder (No such file or directory); give its whole path, or start from a folder that exists|60"
    "relative file to open, current folder gone|2|velorametrics: the file to open \"project.vlr\" cannot be found from the current folder (No such file or directory)|60"
    "first start, display unreachable|1|velorametrics: Velorametrics cannot show its windows: could not connect to display :77. No program was started.|60"
    "start-up check, window closed during its load|1|Start-up check: no document window opened.|300"
    "start-up check, a spectrum late in the file damaged|1|Start-up check: The project could not be opened: $scratch/late.vlr: The spectrum number|300"
    "start-up check, a whole project read on one processor|0|Start-up check: a document window opened.|300"
    "first start, missing file|1|velorametrics: $scratch/missing.vlr: The file \"$scratch/missing.vlr\" does not exist.|120"
    "first start, damaged project|1||120"
    "first start, damaged and good project|1||120"
)
round=0
for entry in "${doors[@]}"; do
    IFS='|' read -r name status said seconds <<<"$entry"
    round=$((round + 1))
    freshHome "door$round"
    started=$(date +%s)
    door "$name"
    got=$?
    took=$(($(date +%s) - started))
    [ "$got" = "$status" ] || fail "$name: ended with $got, not $status: $(cat "$scratch/door.err")"
    [ -z "$said" ] || grep -qF -- "$said" "$scratch/door.err" || fail "$name: did not say \"$said\": $(cat "$scratch/door.err")"
    [ "$took" -le $((seconds * slowdown)) ] || fail "$name: took $took s"
    endStarted
    echo "$name: $got in $took s"
done

# A runtime folder the user cannot write (mode 0500), ten starts at once: one program, which the
# other nine reach. Run as an ordinary user (mode bits do not stop the superuser), without X.
asUser=()
userBase=$base
if [ "$(id -u)" = 0 ]; then
    asUser=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    userBase=$(mktemp -d /tmp/velo-doors-user-XXXXXX)
    chmod 755 "$userBase"
fi
userHome="$userBase/readonly"
mkdir -p "$userHome/run" "$userHome/tmp"
[ "$(id -u)" = 0 ] && chown -R 65534:65534 "$userHome"
chmod 500 "$userHome/run"
starts=()
for i in $(seq 1 10); do
    setsid "${asUser[@]}" env HOME="$userHome" XDG_RUNTIME_DIR="$userHome/run" TMPDIR="$userHome/tmp" QT_QPA_PLATFORM=offscreen \
        "$program" >"$scratch/ro$i.out" 2>"$scratch/ro$i.err" &
    starts+=($!)
    pids+=($!)
done
for _ in $(seq 1 600); do [ "$(running "${starts[@]}")" = 1 ] && break; sleep 0.1; done
[ "$(running "${starts[@]}")" = 1 ] || fail "$(running "${starts[@]}") programs run on a home whose runtime folder cannot be written"
for pid in "${starts[@]}"; do
    kill -0 "$pid" 2>/dev/null && { survivor=$pid; continue; }
    wait "$pid"
    status=$?
    [ "$status" = 0 ] || fail "a start on the unwritable runtime folder ended with $status: $(cat "$scratch"/ro*.err)"
done
[ -S "$userHome/.cache/Velorametrics/runtime/velorametrics.socket" ] || fail "the program does not listen in its cache folder"
kill "$survivor"
wait "$survivor" 2>/dev/null
[ "$userBase" = "$base" ] || rm -rf "$userBase"
echo "One program per home, and every later start heard its outcome."
