#!/usr/bin/env bash
# Installs what is missing, builds, and shows a key.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
clavora_install_deps
clavora_build
echo "Built. The viewer and the inspector come later; nothing to run yet."
