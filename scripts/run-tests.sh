#!/usr/bin/env bash
# Builds everything the tests need and runs every test through ctest (under a virtual display):
# the Release build (with the plug-ins, the host tests and the ThreadSanitizer tests), then a Debug
# build of the tests with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_TEST_BUILD_DIR:-$root/build/tests}"
sanitized="${KAVOR_SANITIZED_BUILD_DIR:-$root/build/asan}"
jobs="$(nproc)"

bash "$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVOR_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVOR_BUILD_TESTS=ON \
      -DKAVOR_SANITIZE=address,undefined
cmake --build "$sanitized" --parallel "$jobs"

# JUCE windows need a display and, under bare Xvfb, a window manager.
run_ctest ()
{
    local command=(ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 900 "${@:2}")

    if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
        "${command[@]}"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '(twm >/dev/null 2>&1 &); exec "$@"' run-tests "${command[@]}"
    fi
}

run_ctest "$build"

# The allocation-counting tests replace the allocator, which the sanitizers own: the Release run
# above runs them.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest "$sanitized" -E Allocat

# Windows x64: the cross-built plug-ins, host and tests under wine, checked against the Release
# build above (scripts/test-windows.sh).
bash "$root/scripts/test-windows.sh" "$build"
