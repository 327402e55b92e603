#!/usr/bin/env bash
# Runs the cross-compiled tests of the Windows build (preset "windows") under Wine: starts the
# build folder's own Wine prefix once, runs CTest (whose test programs start under Wine through
# the build's emulator setting), then stops that prefix's wineserver whatever the tests did.
# Arguments go to CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows

wine_dir=/usr/lib/wine
for tool in wine64 wineserver; do
    if [ ! -x "$wine_dir/$tool" ]; then
        echo "Wine's $tool is missing from $wine_dir: install Debian's wine64 package (make deps-windows)." >&2
        exit 1
    fi
done

# The same prefix and settings as the emulator that cmake/QvTesting.cmake gives the tests.
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Nothing here needs a window: Wine must not open any on a desktop it happens to find.
unset DISPLAY WAYLAND_DISPLAY

mkdir -p "$WINEPREFIX"
stop_wine() { "$wine_dir/wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT
# A wineserver that stays up for the whole run, instead of one started and stopped again
# between test programs.
"$wine_dir/wineserver" -p
if ! "$wine_dir/wine64" wineboot -i >"$build/wineboot.log" 2>&1; then
    cat "$build/wineboot.log" >&2
    echo "Wine could not set up its prefix in $WINEPREFIX." >&2
    exit 1
fi

ctest --preset windows "$@"
