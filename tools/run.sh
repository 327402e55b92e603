#!/usr/bin/env bash
# Starts the built editor. Its settings file Path.dat lies beside the executable.
set -euo pipefail
build=${1:-build}
exe="$build/bin/QVsaveedit"
if [ ! -x "$exe" ]; then
    echo "The editor has not been built: $exe is missing." >&2
    exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to show the editor on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Start it from a desktop session, or under a virtual X server: xvfb-run $exe" >&2
    exit 1
fi
exec "$exe"
