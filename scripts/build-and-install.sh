#!/usr/bin/env bash
# Builds the VST3 and VST2 plug-ins (Release) and installs them into ~/.vst3 and ~/.vst, each with
# the licence: the VST3 bundle holds it (Contents/Resources/LICENSE); the VST2 plug-in is a single
# file, so its copy goes beside it as "VNL Kavor XQ.LICENSE".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_BUILD_DIR:-$root/build/release}"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVOR_BUILD_TESTS=OFF
cmake --build "$build" --target VNLKavorXQ_VST3 VNLKavorXQ_VST

artefacts="$build/product/VNLKavorXQ_artefacts/Release"
vst3_dir="$HOME/.vst3"
vst2_dir="$HOME/.vst"
mkdir -p "$vst3_dir" "$vst2_dir"
rm -rf "$vst3_dir/VNL Kavor XQ.vst3"
cp -R "$artefacts/VST3/VNL Kavor XQ.vst3" "$vst3_dir/"
cp "$artefacts/VST/VNL Kavor XQ.so" "$vst2_dir/"
cp "$root/LICENSE" "$vst2_dir/VNL Kavor XQ.LICENSE"

echo "Installed:"
echo "  VST3: $vst3_dir/VNL Kavor XQ.vst3"
echo "  VST2: $vst2_dir/VNL Kavor XQ.so"
echo "  Licence: $vst3_dir/VNL Kavor XQ.vst3/Contents/Resources/LICENSE and $vst2_dir/VNL Kavor XQ.LICENSE"
