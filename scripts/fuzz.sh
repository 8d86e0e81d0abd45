#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for FUZZ_SECONDS
# (default 30), seeded with inputs the project's own code makes and with the
# broken files kept in tests/data/bad-files. A finding (crash, hang, sanitizer
# report) fails the run; its input is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
build=build-fuzz
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTORIK_FUZZ=ON \
    -DVANTORIK_TESTS=OFF -DVANTORIK_BENCH=OFF -DVANTORIK_PLUGINS=OFF > "$build/configure.log"
cmake --build "$build" -j"$jobs" --target fuzz_all

bad=tests/data/bad-files
declare -A saved=(
    [loop_wav]="$bad/loop-channel-mask.wav" [loop_aiff]="$bad/loop-hang.aiff"
    [preset]="$bad/preset-crash.vantorik $bad/preset-hang.vantorik $bad/preset-text-before-child.vantorik"
    [settings]="$bad/settings-overflow.settings $bad/settings-hang.settings"
    [json_text]="$bad/update-feed-overflow.json"
    [loop_mp3]="tests/data/mp3/clicks-44k-stereo.mp3 tests/data/mp3/clicks-22k-mono.mp3 $bad/loop-intensity-stereo.mp3"
)

export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp"
rm -rf "$build/findings"
mkdir -p "$build/findings"
summary="$build/fuzz-summary.txt"
: > "$summary"
failed=0
for program in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$program"); name=${name#fuzz_}
    corpus="$build/corpus/$name"
    rm -rf "$corpus"; mkdir -p "$corpus"
    VANTORIK_FUZZ_SEEDS="$corpus" "$program"
    for file in ${saved[$name]:-}; do cp "$file" "$corpus/"; done
    log="$build/findings/$name.log"
    if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
        -artifact_prefix="$build/findings/$name-" -print_final_stats=1 "$corpus" > "$log" 2>&1; then
        result=clean
    else
        result=FINDING; failed=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || echo "?")
    echo "$name: $runs executions, $result" | tee -a "$summary"
    [ "$result" = clean ] || tail -20 "$log"
done
exit $failed
