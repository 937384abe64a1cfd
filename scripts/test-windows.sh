#!/usr/bin/env bash
# The Windows x64 stage of the tests: cross-builds the plug-ins, kavor-host.exe and the Windows
# test executables, then runs them under wine (a private prefix in the build folder, on a virtual
# display): the DSP and platform tests through ctest, and the deliverables against the Linux
# build's (tests/windows/check_deliverables.py: description, renders, state exchange, editor
# snapshots, settings folder).
#
#   scripts/test-windows.sh [LINUX_BUILD]     (default build/tests, with kavor-host and the plug-ins)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
windows="${KAVOR_WINDOWS_BUILD_DIR:-$root/build/windows}"
jobs="${KAVOR_JOBS:-$(nproc)}"
source "$root/scripts/windows-common.sh"

# Wine: a prefix of our own, no debugger (a crash must fail, not wait or exit 0), no Mono or Gecko
# installers, quiet. Its output goes to files: a wineserver started by a program would inherit and
# hold our pipes, so one persistent server is started first and stopped at the end.
export WINEPREFIX="$windows/wine" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="

# The runs under wine, on the display this script is started on again (see the end).
run_in_wine ()
{
    local linux_build="$1"
    mkdir -p "$windows/logs"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        local start=$SECONDS
        wineboot -i >"$windows/logs/wineboot.log" 2>&1
        wineserver -w
        echo "wine prefix initialised in $((SECONDS - start)) s"
    fi
    # The server, and the services wine starts with the first program (winedevice, explorer),
    # outlive the programs: they are started here with their output in files, not in ctest's pipes.
    wineserver -p >/dev/null 2>&1 </dev/null
    wineboot >"$windows/logs/wine-services.log" 2>&1 </dev/null
    local status=0
    # Minutes for each entry, as on Linux: the slowest, the DSP tests as one entry, takes about 10 s.
    ctest --test-dir "$windows/release" --output-on-failure --timeout 300 --parallel "$jobs" || status=1
    python3 "$root/tests/windows/check_deliverables.py" "$linux_build" "$windows/release" "$windows/checks" || status=1
    wineserver -k || true
    return $status
}

if [ "${1:-}" = "--in-display" ]; then
    run_in_wine "$2"
    exit
fi

linux_build="$(cd "${1:-$root/build/tests}" && pwd)"
started=$SECONDS

bash "$root/scripts/install-deps.sh" wine wine64 xvfb xauth python3

kavor_windows_build "$windows/release" "$windows/deps" -DKAVOR_BUILD_TESTS=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine
# Only what runs under wine: the framework's and product's test libraries serve the Linux suites.
cmake --build "$windows/release" --parallel "$jobs" \
      --target VNLKavorXQ_VST3 VNLKavorXQ_VST kavor-host kavor_dsp_tests kavor_windows_platform_tests
built=$SECONDS

# Always on a virtual display of its own: the tests open windows (editors, a file manager).
status=0
xvfb-run -a -s "-screen 0 1600x1200x24" bash "${BASH_SOURCE[0]}" --in-display "$linux_build" || status=1

echo "Windows stage: build $((built - started)) s, wine runs $((SECONDS - built)) s"
exit $status
