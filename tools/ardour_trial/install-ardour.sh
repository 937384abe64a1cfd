#!/usr/bin/env bash
# Installs Debian's Ardour (which brings the headless ardour7-lua) and gdb, only those missing, for
# the Ardour trial in this folder. Runs as root, or through sudo.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bash "$root/scripts/install-deps.sh" ardour gdb

command -v ardour7-lua >/dev/null 2>&1 || {
    echo "ardour7-lua is still missing after installing Debian's ardour" >&2
    exit 1
}
echo "Ardour: $(dpkg-query -W -f='${Version}' ardour) ($(command -v ardour7-lua))"
