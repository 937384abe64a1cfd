#!/usr/bin/env bash
# Prints what an open editor costs: the processor time of the plug-in's process, its audio
# thread's left out, with the editor open minus the same without it, audio running at the pace
# of real time in both (48 kHz, 512-frame blocks), at 25 frames per second (the default), idle
# (silence: the meters rest) and with the meters moving (swelling noise), at 100 % and 150 %. The
# X server's time (it draws what the editor sends) is printed beside it. Medians of several
# rounds; the goal is at most 2 % of one core for the editor itself. Both the host's and the
# plug-in's message loops poll every millisecond whether an editor is open or not (about 13 % of
# a core together here): their variance on a loaded machine is the noise in the difference.
#
#   benchmarks/editor-load.sh [--build DIR] [--seconds N] [--rounds N]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/tests"
seconds=10
rounds=3

while [ $# -gt 0 ]; do
    case "$1" in
        --build)   build="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --rounds)  rounds="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 1 ;;
    esac
done

for value in "$seconds" "$rounds"; do
    case "$value" in
        ''|*[!0-9]*) echo "--seconds and --rounds take whole numbers" >&2; exit 1 ;;
    esac
done

if [ "$rounds" -lt 1 ] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 600 ]; then
    echo "--rounds at least 1, --seconds 1 to 600" >&2
    exit 1
fi

tool="$build/tools/host/kavor-editor-load"
plugin="$build/product/VNLKavorXQ_artefacts/Release/VST3/VNL Kavor XQ.vst3"

if [ ! -x "$tool" ] || [ ! -e "$plugin" ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build "$build" --parallel 3 --target kavor-editor-load VNLKavorXQ_VST3
fi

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

# "process P % of one core, audio thread A %, rest R %, X server S % over ..." -> "R S A"
measure() {
    "$tool" "$plugin" --seconds "$seconds" --x-server-pid "$server" "$@" 2> /dev/null \
        | sed -n 's/^process [0-9.]* % of one core, audio thread \([0-9.]*\) %, rest \([0-9.-]*\) %, X server \([0-9.-]*\) %.*/\2 \3 \1/p'
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Editor cost at 25 frames per second, ${seconds} s per reading, median of $rounds rounds"
printf '%-8s %-8s %16s %16s %14s\n' "scale" "meters" "editor" "X server" "audio thread"

for scale in 1 1.5; do
    for signal in silence noise; do
        with=()
        without=()
        servers=()
        audio=()
        for ((round = 0; round < rounds; ++round)); do
            read -r p s a <<< "$(measure --scale "$scale" --signal "$signal")"
            read -r q t b <<< "$(measure --no-editor --signal "$signal")"
            with+=("$p")
            without+=("$q")
            audio+=("$a")
            servers+=("$(awk -v a="$s" -v b="$t" 'BEGIN { print a - b }')")
        done
        editor=$(for ((k = 0; k < rounds; ++k)); do awk -v a="${with[$k]}" -v b="${without[$k]}" 'BEGIN { print a - b }'; done | median)
        base=$(printf '%s\n' "${audio[@]}" | median)
        xs=$(printf '%s\n' "${servers[@]}" | median)
        label=$([ "$signal" = silence ] && echo "idle" || echo "moving")
        printf '%-8s %-8s %15.2f%% %15.2f%% %13.2f%%\n' "${scale}" "$label" "$editor" "$xs" "$base"
    done
done
echo "(goal: at most 2 % of one core for the editor; on a loaded machine single readings vary by a percent or more)"
