#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test; the window tests run on a private virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTORIK_SANITIZE=ON
cmake --build build-test -j"$jobs"
cd build-test
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --no-tests=error -j"$jobs"
