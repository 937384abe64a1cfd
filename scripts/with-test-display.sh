#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), started before it and stopped after it:
#   scripts/with-test-display.sh COMMAND [ARGS...]
#
# No window manager runs on it, on purpose. The tests open windows only to draw them and read them
# back; none of them depends on focus, activation, decorations or placement, which is all a window
# manager would add, and JUCE needs none (the window-state atoms it asks about without one only
# give X errors, which the tests and kavor-host ignore). A window manager can only get in the way:
# the bare twm used before placed every new top-level window that carried no position by hand,
# grabbing the server until someone clicked, and every display-bound test behind it hung. Without
# one, the server maps each window at once where the program puts it.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "$0: Xvfb is missing (Debian package xvfb)" >&2
    exit 1
fi

ready="$(mktemp)"
server=""

stop_server ()
{
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -f "$ready"
}
trap stop_server EXIT

# Display numbers from 100 up, spread by our process id: away from :0, where X clients go when
# DISPLAY is empty, and from the low numbers desktops use. Xvfb exits when another server holds
# the number (its lock file decides), and the next number is tried. It writes the number to fd 3
# once it accepts clients.
first=$((100 + $$ % 800))
number=""
for ((candidate = first; candidate < first + 50; ++candidate)); do
    : >"$ready"
    Xvfb ":$candidate" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" 2>/dev/null &
    server=$!

    while kill -0 "$server" 2>/dev/null && [ ! -s "$ready" ]; do
        sleep 0.05
    done

    if [ -s "$ready" ]; then
        number="$(head -n 1 "$ready")"
        break
    fi

    wait "$server" 2>/dev/null || true
    server=""
done

if [ -z "$number" ]; then
    echo "$0: no virtual display could be started (tried :$first to :$((first + 49)))" >&2
    exit 1
fi

status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
