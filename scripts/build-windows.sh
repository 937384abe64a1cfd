#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-ins (VST3 and VST2) with mingw-w64 and packs them, with the
# licence and a short note on where they go, into dist/VNL-Kavor-XQ-<version>-win-x64.zip.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_WINDOWS_BUILD_DIR:-$root/build/windows}"
jobs="${KAVOR_JOBS:-$(nproc)}"
version="$(head -n 1 "$root/VERSION")"
source "$root/scripts/windows-common.sh"

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-deps.sh" zip
kavor_windows_build "$build/release" "$build/deps" -DKAVOR_BUILD_TESTS=OFF
cmake --build "$build/release" --parallel "$jobs" --target VNLKavorXQ_VST3 VNLKavorXQ_VST

artefacts="$build/release/product/VNLKavorXQ_artefacts/Release"
stage="$build/package/VNL-Kavor-XQ-$version-win-x64"
rm -rf "$stage" && mkdir -p "$stage"
cp -R "$artefacts/VST3/VNL Kavor XQ.vst3" "$stage/"
cp "$artefacts/VST/VNL Kavor XQ.dll" "$stage/"
cp "$root/LICENSE" "$stage/LICENSE.txt"
x86_64-w64-mingw32-strip "$stage/VNL Kavor XQ.vst3/Contents/x86_64-win/VNL Kavor XQ.vst3" "$stage/VNL Kavor XQ.dll"
sed "s/@VERSION@/$version/" "$root/scripts/windows-INSTALL.txt" | sed 's/$/\r/' > "$stage/INSTALL.txt"

mkdir -p "$root/dist"
zip_file="$root/dist/VNL-Kavor-XQ-$version-win-x64.zip"
rm -f "$zip_file"
(cd "$build/package" && zip -q -r -X "$zip_file" "$(basename "$stage")")
echo "Written: $zip_file"
