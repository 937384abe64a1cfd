#!/usr/bin/env bash
# Builds everything the tests need and runs every test through ctest (under a virtual display).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_TEST_BUILD_DIR:-$root/build/tests}"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVOR_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

# JUCE windows need a display and, under bare Xvfb, a window manager.
ctest_command=(ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600)

if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
    "${ctest_command[@]}"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '(twm >/dev/null 2>&1 &); exec "$@"' run-tests "${ctest_command[@]}"
fi
