#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
clavora_install_deps
clavora_build
ctest --test-dir build --output-on-failure -j2
clavora_sanitizer_pass
clavora_thread_sanitizer_pass
