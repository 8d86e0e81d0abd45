#!/usr/bin/env bash
# ThreadSanitizer pass: builds only the processor, real-time and hosting test
# programs (and the plug-ins the hosting tests load) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VANTORIK_CI_JOBS:-$(nproc)}
start=$(date +%s)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTORIK_TSAN=ON -DVANTORIK_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target vantorik_processor_tests vantorik_realtime_tests vantorik_hosting_tests
cd build-tsan
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --no-tests=error -j"$jobs"
echo "ThreadSanitizer pass took $(( $(date +%s) - start )) s"
