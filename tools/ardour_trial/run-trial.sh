#!/usr/bin/env bash
# Tries the plug-in in Debian's Ardour 7 without a display (ardour7-lua, Dummy backend, 48 kHz):
# loads a factory program from Ardour's preset list stopped, rolling and right before a save, or
# takes the plug-in down at once after a load (removed, or the session closed), and prints PASS,
# FAIL, HANG or CRASH per scenario with the evidence. See README.md beside this file.
#
#   tools/ardour_trial/run-trial.sh PLUGIN.vst3|PLUGIN.so [SCENARIO ...] [--runs N] [--rounds N]
#       [--program N] [--within S] [--hang-seconds S] [--reference-host PATH] [--workdir DIR]
#       [--keep-cores]
#   SCENARIO: stopped rolling save userpreset, remove-program[-rolling] remove-user[-rolling]
#       close-program[-rolling] close-user[-rolling] remove-noload close-noload, or a group:
#       remove, close, teardown
#
# Exit status: 0 when every run passed, 1 when any failed or hung, 2 when the trial could not run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if ! command -v ardour7-lua >/dev/null 2>&1 || ! command -v gdb >/dev/null 2>&1; then
    bash "$here/install-ardour.sh"
fi

# Each Ardour the trial starts is time-limited inside trial.py; this bounds the whole trial.
exec timeout --kill-after=30 7200 python3 "$here/trial.py" "$@"
