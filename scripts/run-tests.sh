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

# Every test gets a time-out of a few times the slowest test's own time, so that a test that hangs
# costs minutes and is reported by name as a time-out instead of stalling the run. Measured on a
# machine shared with other builds (times as ctest prints them): the slowest Release entries are the
# whole-binary ones, the dialog tests (about 37 s) and the host's snapshots (about 20 s); the
# sanitized Debug build runs a few times slower.
release_timeout=300
sanitized_timeout=600

# JUCE windows need a display: a virtual one of the tests' own, without a window manager (see
# scripts/with-test-display.sh for why), so that no test waits for a person and none draws on a
# desktop. Without Xvfb the tests use the current display, if any.
run_ctest ()
{
    local command=(ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout "$2" "${@:3}")

    if command -v Xvfb >/dev/null 2>&1; then
        bash "$root/scripts/with-test-display.sh" "${command[@]}"
    else
        "${command[@]}"
    fi
}

run_ctest "$build" "$release_timeout"

# The allocation-counting tests replace the allocator, which the sanitizers own: the Release run
# above runs them.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_ctest "$sanitized" "$sanitized_timeout" -E Allocat

# Windows x64: the cross-built plug-ins, host and tests under wine, checked against the Release
# build above (scripts/test-windows.sh).
bash "$root/scripts/test-windows.sh" "$build"
