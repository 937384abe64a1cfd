# Sourced by the benchmark scripts: build_targets ROOT BUILD TARGET... configures BUILD as a
# Release build of ROOT when it has not been configured yet and brings the targets up to date
# (a no-op when they are).
build_targets() {
    local root="$1" build="$2"
    shift 2
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    fi
    cmake --build "$build" --parallel 3 --target "$@" > /dev/null
}
