#!/usr/bin/env bash
# Tries the VST2 plug-in in Debian's Audacity 3.2 without a display of the user's: applies it to a
# tone at each project rate through Audacity's scripting pipe and compares the export with the
# plug-in rendered by kavor-host at that rate and at 44.1 kHz. See README.md beside this file.
#
#   tools/audacity_trial/run-trial.sh PLUGIN.so [--rates R ...] [--seconds S] [--reference-host PATH]
#       [--workdir DIR] [--timeout S]
#
# Exit status: 0 when every rate passed, 1 when any did not, 2 when the trial could not run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ ! -x /usr/bin/audacity ] || ! command -v Xvfb >/dev/null 2>&1 || ! command -v xwd >/dev/null 2>&1; then
    bash "$here/install-audacity.sh"
fi

# Each step inside trial.py is time-limited; this bounds the whole trial.
exec timeout --kill-after=30 900 python3 "$here/trial.py" "$@"
