#!/usr/bin/env bash
# Starts the built editor.
set -euo pipefail
build=${1:-build}
exe="$build/bin/QVsaveedit"
if [ ! -x "$exe" ]; then
    echo "The editor window is not there yet: this build holds the savegame script library and its tests only."
    exit 0
fi
exec "$exe"
