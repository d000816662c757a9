#!/usr/bin/env bash
# Installs what is missing, builds, and shows a key: in the viewer on a desktop, otherwise with
# the inspector clavora-info.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
clavora_install_deps
clavora_build
key="${1:-samples/full-tree.key}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/app/clavora ]; then
  exec build/app/clavora "$key"
fi
if [ -x build/app/clavora ]; then
  echo "No display: showing the key with clavora-info."
else
  echo "The viewer is not built yet: showing the key with clavora-info."
fi
exec build/tools/clavora-info --template samples/Clavora.cdl "$key"
