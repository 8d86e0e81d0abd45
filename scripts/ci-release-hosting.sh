#!/usr/bin/env bash
# Release pass: builds the shipped plug-ins as released (optimised, with their
# wide-vector code paths) and runs the hosting tests against them, and checks
# that this build's output hashes to the same bits as the plain test build's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VANTORIK_CI_JOBS:-$(nproc)}
start=$(date +%s)
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTORIK_BENCH=OFF
cmake --build build-release -j"$jobs" --target vantorik_hosting_tests vantorik_output_hash_tests
hash_home=$(mktemp -d)
HOME="$hash_home" build-release/tests/vantorik_output_hash_tests
rm -rf "$hash_home"
cd build-release
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --no-tests=error -j"$jobs" -L hosting
echo "Release hosting pass took $(( $(date +%s) - start )) s"
