#!/usr/bin/env bash
# Installs Debian's Audacity (3.2.4 in Debian 12, with its mod-script-pipe module), Xvfb and xwd,
# only those missing, for the Audacity trial in this folder. Runs as root, or through sudo.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bash "$root/scripts/install-deps.sh" audacity xvfb x11-apps

[ -f /usr/lib/audacity/modules/mod-script-pipe.so ] || {
    echo "Debian's audacity has no /usr/lib/audacity/modules/mod-script-pipe.so" >&2
    exit 1
}
echo "Audacity: $(dpkg-query -W -f='${Version}' audacity)"
