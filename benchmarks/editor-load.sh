#!/usr/bin/env bash
# Prints what an open editor costs (kavor-editor-load: the plug-in's process, its audio thread
# left out, with the editor open minus with it closed, alternating in one process while audio
# runs at the pace of real time, 48 kHz, 512-frame blocks) at 25 frames per second (the
# default), idle (silence: the meters rest) and with the meters moving (swelling noise), at 100 %
# and 150 %, with the X server's extra time (it draws what the editor sends) beside it. The goal
# is at most 2 % of one core for the editor itself.
#
#   benchmarks/editor-load.sh [--build DIR] [--seconds N] [--cycles N]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=build-targets.sh
source "$here/benchmarks/build-targets.sh"
build="$here/build/tests"
seconds=5
cycles=5

while [ $# -gt 0 ]; do
    case "$1" in
        --build)   build="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --cycles)  cycles="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 1 ;;
    esac
done

for value in "$seconds" "$cycles"; do
    case "$value" in
        ''|*[!0-9]*) echo "--seconds and --cycles take whole numbers" >&2; exit 1 ;;
    esac
done

if [ "$cycles" -lt 1 ] || [ "$cycles" -gt 100 ] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 300 ]; then
    echo "--cycles 1 to 100, --seconds 1 to 300" >&2
    exit 1
fi

tool="$build/tools/host/kavor-editor-load"
plugin="$build/product/VNLKavorXQ_artefacts/Release/VST3/VNL Kavor XQ.vst3"

build_targets "$here" "$build" kavor-editor-load VNLKavorXQ_VST3

work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A settings folder of our own: the UI scale is written there, and the user's is left alone.
export HOME="$work/home"
mkdir -p "$HOME"

# An X server of our own, so that its processor time can be read.
Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp > "$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
number="$(head -n 1 "$work/display")"
case "$number" in
    ''|*[!0-9]*) echo "Xvfb did not start" >&2; exit 1 ;;
esac
export DISPLAY=":$number"

echo "Editor cost at 25 frames per second: $cycles cycles of ${seconds} s open and ${seconds} s closed, medians"
printf '%-8s %-8s %12s %12s %14s\n' "scale" "meters" "editor" "X server" "audio thread"

for scale in 1 1.5; do
    for signal in silence noise; do
        line=$("$tool" "$plugin" --seconds "$seconds" --cycles "$cycles" --scale "$scale" --signal "$signal" \
                   --x-server-pid "$server" 2> "$work/errors") || true
        figures=$(echo "$line" | sed -n 's/^editor \([0-9.-]*\) % of one core, X server \([0-9.-]*\) %, audio thread \([0-9.-]*\) %.*/\1 \2 \3/p')
        if [ -z "$figures" ]; then
            echo "kavor-editor-load failed:" >&2
            cat "$work/errors" >&2
            exit 1
        fi
        read -r editor xs audio <<< "$figures"
        label=$([ "$signal" = silence ] && echo "idle" || echo "moving")
        printf '%-8s %-8s %11.2f%% %11.2f%% %13.2f%%\n' "$scale" "$label" "$editor" "$xs" "$audio"
    done
done
echo "(goal: at most 2 % of one core for the editor)"
