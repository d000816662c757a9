#!/usr/bin/env bash
# Installs what is missing, builds, and shows a key: in the viewer on a desktop, otherwise with
# the inspector clavora-info. The build places the sample card template beside the viewer, so
# the card features (print, copy after print, the enable box) are in effect.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
clavora_install_deps
# Only the two programs: a first run need not wait for the tests and benchmarks.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target clavora clavora-info
key="${1:-samples/full-tree.key}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/app/clavora "$key"
fi
build/tools/clavora-info --template samples/Clavora.cdl "$key"
cat <<'HINT'

No display: the key is shown above as the viewer would show it (clavora-info). To see the
viewer's window, run ./run.sh in a desktop session (X11 or Wayland), or over ssh -X from one.
To check that the window starts on a machine without a screen: xvfb-run -a ./run.sh (Ctrl+C
ends it). docs/ holds screenshots of the window and of the printed card.
HINT
