#!/usr/bin/env bash
# Prints the plug-in's speed as ratios to a peer compressor, rendered the same way: the same
# noise through both with kavor-host, one core (taskset), the set-ups interleaved within each
# round, the median of the rounds. Ratios are the figures of record; absolute realtime factors
# drift by 20 % or more on shared machines.
#
#   benchmarks/compare-peers.sh [--build DIR] [--reference DIR] [--rounds N] [--seconds S] [--core C]
#
#   --build DIR      the build folder with kavor-host and the VST3 (default build/tests; brought
#                    up to date first)
#   --reference DIR  the build folder of another version (an earlier commit, say), whose plug-in
#                    renders every set-up too, in the same rounds ("ref" rows)
#   --rounds N       rounds (default 7)
#   --seconds S      length of the noise (default 30); the peer, several times faster, renders
#                    the same noise repeated six times so that its render is long enough to time
#   --core C         the core to pin to (default: the last one)
#
# The peer is ZamCompX2 (Debian's zam-plugins, VST3), installed through apt when missing.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=build-targets.sh
source "$here/benchmarks/build-targets.sh"
build="$here/build/tests"
reference=""
rounds=7
seconds=30
peer_repeat=6
core=$(( $(nproc) - 1 ))

while [ $# -gt 0 ]; do
    case "$1" in
        --build)   build="$2"; shift 2 ;;
        --reference) reference="$2"; shift 2 ;;
        --rounds)  rounds="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --core)    core="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 1 ;;
    esac
done

for value in "$rounds" "$seconds" "$core"; do
    case "$value" in
        ''|*[!0-9]*) echo "--rounds, --seconds and --core take whole numbers" >&2; exit 1 ;;
    esac
done

if [ "$rounds" -lt 1 ] || [ "$seconds" -lt 1 ] || [ "$seconds" -gt 600 ]; then
    echo "--rounds at least 1, --seconds 1 to 600" >&2
    exit 1
fi

peer_package=zam-plugins
peer=/usr/lib/vst3/ZamCompX2.vst3

if ! dpkg-query -W -f='${Status}' "$peer_package" 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing the peer ($peer_package)"
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$peer_package"
    else
        sudo apt-get install -y -qq --no-install-recommends "$peer_package"
    fi
fi

if [ ! -e "$peer" ]; then
    echo "$peer_package is installed but $peer is missing" >&2
    exit 1
fi

host="$build/tools/host/kavor-host"
plugin="$build/product/VNLKavorXQ_artefacts/Release/VST3/VNL Kavor XQ.vst3"

build_targets "$here" "$build" kavor-host VNLKavorXQ_VST3

reference_plugin=""
if [ -n "$reference" ]; then
    reference_plugin="$reference/product/VNLKavorXQ_artefacts/Release/VST3/VNL Kavor XQ.vst3"
    if [ ! -e "$reference_plugin" ]; then
        echo "no plug-in in $reference" >&2
        exit 1
    fi
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# White noise at -12 dBFS RMS, stereo, 48 kHz, 24-bit, the channels independent; the peer's file
# holds the same noise repeated.
python3 - "$work/noise.wav" "$seconds" "$work/peer-noise.wav" "$peer_repeat" <<'PY'
import random, struct, sys, wave
path, seconds, peer_path, repeat = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
rate = 48000
rng = random.Random(20261214)
scale = 0.25 * (2 ** 23 - 1)
frames = bytearray()
for _ in range(rate * seconds):
    for _ in range(2):
        v = max(-1.0, min(1.0, rng.gauss(0.0, 1.0)))
        frames += struct.pack('<i', int(v * scale))[:3]
for name, copies in ((path, 1), (peer_path, repeat)):
    with wave.open(name, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(3)
        w.setframerate(rate)
        for _ in range(copies):
            w.writeframes(bytes(frames))
PY

# The set-ups: a name, the plug-in, and kavor-host's options for it.
compressor_only=(--param Feedback=Off --param "SC Filter On=Off" --param "SC Rotator=Off" --param DualStage=Off
                 --param MidEQOn=Off --param "Lim. Active=Off" --param SaturationOn=Off --param LoFi=Off)
setups=(default-precise)
for quality in Live Eco Precise Insane; do
    setups+=("compressor-$quality")
done
names=(peer "${setups[@]}")
if [ -n "$reference" ]; then
    for setup in "${setups[@]}"; do
        names+=("ref:$setup")
    done
fi

options_for() {
    local setup="${1#ref:}"
    case "$setup" in
        default-precise)  echo "--program 0 --param Quality=Precise" ;;
        compressor-*)     echo "--program 0 --param Quality=${setup#compressor-}" ;;
    esac
}

# Realtime factor of one render, as kavor-host measures it (the render alone, not the loading) by
# the rendering thread's CPU time: on a shared machine the wall clock also counts the time other
# processes hold the core.
# What the plug-ins print on the error stream (the peer's toolkit warns when it is unloaded) is
# shown only when the render fails.
render() {
    local name="$1" output factor
    local command=("$host" "$plugin") input="$work/noise.wav"
    if [ "$name" = peer ]; then
        command=("$host" "$peer")
        input="$work/peer-noise.wav"
    else
        if [ "${name#ref:}" != "$name" ]; then
            command=("$host" "$reference_plugin")
        fi
        local extra=()
        read -r -a extra <<< "$(options_for "$name")"
        case "${name#ref:}" in
            compressor-*) extra+=("${compressor_only[@]}") ;;
        esac
        command+=("${extra[@]}")
    fi
    output=$(taskset -c "$core" "${command[@]}" --in "$input" --out "$work/out.wav" 2> "$work/errors") || true
    factor=$(echo "$output" | sed -n 's/.*realtime factor [0-9.e+-]* (by CPU time \([0-9.e+-]*\)).*/\1/p')
    if [ -z "$factor" ]; then
        echo "the render of $name failed:" >&2
        cat "$work/errors" >&2
        exit 1
    fi
    echo "$factor"
}

declare -A factors
for ((round = 0; round < rounds; ++round)); do
    # Rotate the order each round so that no set-up always runs first or last.
    count=${#names[@]}
    for ((k = 0; k < count; ++k)); do
        name="${names[$(( (k + round) % count ))]}"
        factors[$name]+="$(render "$name") "
    done
    echo "round $((round + 1)) of $rounds done" >&2
done

median() {
    tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Ratio to the peer within each round, then the median of the rounds.
ratio_median() {
    local name="$1"
    paste -d' ' <(echo "${factors[$name]}" | tr ' ' '\n' | grep -v '^$') \
                <(echo "${factors[peer]}" | tr ' ' '\n' | grep -v '^$') \
        | awk '{ printf "%.6f ", $1 / $2 }' | median
}

echo
echo "48 kHz stereo, 512-frame blocks, ${seconds} s of noise (the peer: $((seconds * peer_repeat)) s), core $core, median of $rounds rounds"
printf '%-22s %14s %16s\n' "set-up" "realtime" "ratio to peer"
printf '%-22s %13.1fx %16s\n' "ZamCompX2 (peer)" "$(echo "${factors[peer]}" | median)" "1"
for name in "${names[@]:1}"; do
    printf '%-22s %13.1fx %16.3f\n' "$name" "$(echo "${factors[$name]}" | median)" "$(ratio_median "$name")"
done

echo
echo "Default program at Precise: $(printf '%.3f' "$(ratio_median default-precise)") of the peer (goal 0.15, moonshot 0.25)"
echo "Compressor only at Live:    $(printf '%.3f' "$(ratio_median compressor-Live)") of the peer (goal 0.5, moonshot 0.8)"
