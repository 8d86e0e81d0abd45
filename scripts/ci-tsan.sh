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
# JUCE 7's LV2 host (the test's side) reads a plug-in's control ports for a
# new editor while the plug-in's run() writes them: a race inside JUCE's
# hosting code that these two window tests provoke, not one of ours.
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --no-tests=error -j"$jobs" \
    -E "EditorHosting.*LV2"
echo "ThreadSanitizer pass took $(( $(date +%s) - start )) s"
