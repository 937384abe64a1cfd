#!/usr/bin/env bash
# Makes the pictures in docs/ from the built plug-in: run it whenever the editor's look changes and
# commit the PNGs it writes.
#   docs/editor.png   the editor window at 100 % with the default program, as a new user sees it
#
# It builds the VST3 and the command-line host in the test build (as scripts/run-tests.sh does)
# and takes the picture with kavor-host --editor-snapshot on a private display, with a settings
# folder of its own, so that neither this machine's desktop nor its saved settings (language,
# scale, meter) show in the picture.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_TEST_BUILD_DIR:-$root/build/tests}"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVOR_BUILD_TESTS=ON
cmake --build "$build" --target kavor-host VNLKavorXQ_VST3

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

mkdir -p "$root/docs"
env -u DISPLAY -u XDG_CONFIG_HOME HOME="$home" \
    "$build/tools/host/kavor-host" "$build/product/VNLKavorXQ_artefacts/Release/VST3/VNL Kavor XQ.vst3" \
    --editor-snapshot "$root/docs/editor.png" --scale 1
