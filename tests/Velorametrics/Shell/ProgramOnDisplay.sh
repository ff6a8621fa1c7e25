# Helpers for the scripts that drive the real program on an X display (sourced, not run).

# Presses the keys $2 (xdotool's names: ctrl+q) in the window $1, focused first: the program
# hears them as it hears the user's.
pressIn() { xdotool windowfocus --sync "$1" key "$2" 2>/dev/null; }

# Presses Return in the alert titled $1 (the program waits for it to be read).
answerAlert() {
    local window
    for _ in $(seq 1 600); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || return 1
    pressIn "$window" Return
}

# Prints the visible windows of the process $1, one a line, once it shows at least $2 of them;
# fails when it ends first or shows too few within a minute.
programWindows() {
    local shown
    for _ in $(seq 1 600); do
        kill -0 "$1" 2>/dev/null || return 1
        shown=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null)
        [ "$(grep -c . <<<"$shown")" -ge "$2" ] && { echo "$shown"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to $2 seconds for the process $1 to end, then gives its status; one that runs on is
# killed and gives 124.
endOf() {
    for _ in $(seq 1 $(($2 * 10))); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$1" 2>/dev/null; then
        kill "$1"
        wait "$1" 2>/dev/null
        return 124
    fi
    wait "$1"
}
