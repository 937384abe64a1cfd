#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer and AddressSanitizer/UndefinedBehaviorSanitizer
# in build/fuzz (the project's own build stays on its compiler), runs each target for a given
# time and prints, per target, the runs, the coverage (cov: edges, ft: features) and the findings.
#
#   scripts/run-fuzzers.sh [seconds-per-target] [target...]
#
# Defaults: 180 seconds, every target. KAVOR_FUZZ_PARALLEL targets run at once (default 4, one
# core each). New inputs go to build/fuzz/corpus/<target> (the seeds in tests/fuzz/corpus are
# only read); findings to build/fuzz/findings/<target>. A finding worth keeping is minimised
# (fuzz_<target> -minimize_crash=1 -runs=10000 <file>) and added to tests/fuzz/corpus/<target>,
# where the corpus replay test runs it on every build.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${1:-180}"
shift || true
parallel="${KAVOR_FUZZ_PARALLEL:-4}"
build_jobs="${KAVOR_FUZZ_BUILD_JOBS:-4}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for folder in "$root"/tests/fuzz/corpus/*/; do
        targets+=("$(basename "$folder")")
    done
fi

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DKAVOR_BUILD_PLUGIN=OFF -DKAVOR_BUILD_TESTS=ON -DKAVOR_FUZZ=ON >/dev/null
cmake --build "$build" --parallel "$build_jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_target()
{
    local target="$1"
    local corpus="$build/corpus/$target"
    local findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"

    # libFuzzer adds new inputs to the first folder only.
    "$build/tests/fuzz/fuzz_$target" "$corpus" "$root/tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        -dict="$root/tests/fuzz/kavor.dict" -artifact_prefix="$findings/" >"$build/logs/$target.log" 2>&1 || true
}

mkdir -p "$build/logs"
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

printf '\n%-18s %12s %8s %8s %8s  %s\n' target runs cov ft exec/s findings
for target in "${targets[@]}"; do
    log="$build/logs/$target.log"
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | awk '{print $2}' || true)"
    speed="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | awk '{print $2}' || true)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)"
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | awk '{print $2}' || true)"
    found="$(find "$build/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
    printf '%-18s %12s %8s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${speed:-?}" "$found"
    if [ "$found" -gt 0 ]; then
        find "$build/findings/$target" -type f | sed 's/^/    /'
    fi
done
echo "logs: $build/logs"
