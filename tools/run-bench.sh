#!/usr/bin/env bash
# Runs every benchmark program that the bench build made.
set -euo pipefail
build=${1:-build-bench}
found=0
for b in "$build"/bin/bench_*; do
    [ -x "$b" ] || continue
    found=1
    echo "== $(basename "$b")"
    "$b"
done
[ $found -eq 1 ] || echo "No benchmarks built yet."
