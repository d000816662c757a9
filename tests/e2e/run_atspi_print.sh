#!/bin/bash
# Starts the built viewer on the sample key under Xvfb with a private D-Bus session and the
# accessibility bus, drives it with atspi_print.py, and checks the PDF it prints: one page with
# the key's serial number as text (pdftotext) and as a Code 39 barcode (zbarimg).
# Usage: tests/e2e/run_atspi_print.sh [BUILD_DIR]   (from the repository's top folder)
set -euo pipefail

if [ "${1:-}" = "--inside-session" ]; then
    # Inside Xvfb and the private D-Bus session.
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    sleep 1
    "$top/$build/app/clavora" "$top/samples/full-tree.key" &
    viewer=$!
    status=0
    /usr/bin/python3 "$top/tests/e2e/atspi_print.py" "$work/card.pdf" || status=$?
    for _ in $(seq 50); do [ -s "$work/card.pdf" ] && break; sleep 0.2; done
    kill "$viewer" 2>/dev/null || true
    exit $status
fi

build=${1:-build}
top=$(pwd)
work=$(mktemp -d /tmp/clavora-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,cache,data,run,floppy}
chmod 700 "$work/run"
export top build work
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run CLAVORA_FLOPPY=$work/floppy
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=C.UTF-8
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside-session

pdfinfo "$work/card.pdf" | grep -E "^(Title|Pages):"
echo "card text:"
pdftotext "$work/card.pdf" - | grep -v '^$' | head -20
pdftoppm -r 300 -png -singlefile "$work/card.pdf" "$work/card"
echo "barcode: $(zbarimg --quiet --raw "$work/card.png" 2>/dev/null)"
