#!/usr/bin/env bash
# Tries the plug-in in Debian's Ardour 7 without a display (ardour7-lua, Dummy backend, 48 kHz):
# loads a factory program from Ardour's preset list stopped, rolling and right before a save,
# and prints PASS, FAIL or HANG per scenario with the evidence. See README.md beside this file.
#
#   tools/ardour_trial/run-trial.sh PLUGIN.vst3|PLUGIN.so [stopped|rolling|save ...] [--runs N]
#       [--program N] [--within S] [--hang-seconds S] [--reference-host PATH] [--workdir DIR]
#
# Exit status: 0 when every run passed, 1 when any failed or hung, 2 when the trial could not run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v ardour7-lua >/dev/null 2>&1 || ! command -v gdb >/dev/null 2>&1; then
    bash "$here/install-ardour.sh"
fi

# Each Ardour the trial starts is time-limited inside trial.py; this bounds the whole trial.
exec timeout --kill-after=30 3600 python3 "$here/trial.py" "$@"
