#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need and that
# this machine does not have yet. Uses apt-get as root, sudo otherwise.
# With --windows: the packages that `make test-windows` needs instead, the mingw-w64
# cross-compiler, GoogleTest's sources and Wine. They are kept apart so that `make run` and
# `make test` never pull in a cross-compiler and an emulator of some hundred megabytes.
set -euo pipefail

if [ "${1:-}" = --windows ]; then
    packages=(
        cmake ninja-build make
        g++-mingw-w64-x86-64-posix googletest
        wine64
    )
else
    packages=(
        cmake ninja-build g++ make pkg-config
        qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        fonts-liberation
        clang libclang-rt-14-dev clang-format
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
    as_root=(sudo)
else
    echo "Cannot install packages: not root and no sudo. Please install: ${missing[*]}" >&2
    exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
