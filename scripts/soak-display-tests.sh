#!/usr/bin/env bash
# Runs the tests that open windows (the framework's editor and dialog tests, the product editor's
# tests and kavor-host's editor snapshots) several times in a row, each time on a fresh virtual
# display as scripts/run-tests.sh makes it, and prints each round's time and result:
#   scripts/soak-display-tests.sh [ROUNDS]        (10 by default)
# Uses the tests built by scripts/run-tests.sh (build/tests, or KAVOR_TEST_BUILD_DIR). A round that
# stalls ends at the per-test time-out (KAVOR_TEST_TIMEOUT seconds, run-tests.sh's by default) and
# counts as failed; the script exits non-zero when any round failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KAVOR_TEST_BUILD_DIR:-$root/build/tests}"
rounds="${1:-10}"
timeout="${KAVOR_TEST_TIMEOUT:-$(sed -n 's/^release_timeout=\([0-9]*\)$/\1/p' "$root/scripts/run-tests.sh")}"
jobs="$(nproc)"
log_dir="$(mktemp -d)"

# The build's test folders that hold the window-opening tests; of the host's folder, the snapshots.
round ()
{
    local folder status=0

    for folder in framework/editor product/editor; do
        ctest --test-dir "$build/tests/$folder" --parallel "$jobs" --timeout "$timeout" --output-on-failure \
            || status=1
    done

    ctest --test-dir "$build/tests/host" -R "snapshot" --parallel "$jobs" --timeout "$timeout" --output-on-failure \
        || status=1
    return "$status"
}
export -f round
export build jobs timeout

failed=0
echo "$rounds rounds, per-test time-out ${timeout} s, logs in $log_dir"

for ((i = 1; i <= rounds; ++i)); do
    start=$(date +%s%N)
    bash "$root/scripts/with-test-display.sh" bash -c round >"$log_dir/round-$i.log" 2>&1
    status=$?
    tenths=$((($(date +%s%N) - start) / 100000000))
    tests=$(grep -c "Test *#[0-9]*:" "$log_dir/round-$i.log")
    timeouts=$(grep -c "\*\*\*Timeout" "$log_dir/round-$i.log")

    if [ "$status" -eq 0 ]; then
        result="passed"
    else
        result="FAILED (see $log_dir/round-$i.log)"
        failed=$((failed + 1))
    fi

    printf 'round %2d: %4d tests, %d time-outs, %4d.%d s, %s\n' "$i" "$tests" "$timeouts" $((tenths / 10)) $((tenths % 10)) \
           "$result"
done

echo "$((rounds - failed)) of $rounds rounds passed"
[ "$failed" -eq 0 ]
