#!/usr/bin/env bash
# Times an older commit against a newer one on the same work: builds the
# Release benchmark programs of both in temporary worktrees, each with this
# tree's bench/ sources and the support headers they include (so both time the
# same cases), then runs them alternating, old, new, old, new, ..., pinned to
# one core, and prints new/old as a speed-up (how many times more audio per
# second of CPU the new code works).
#
#   bench/compare.sh [old-commit] [new-commit] [rounds] [core]
#
# Defaults: the old commit bbbdeb6, the new one main, 5 rounds, core 2.
# JOBS sets the build's parallel jobs (3). Pick an idle core; the figures
# hold only for the load the machine had while they ran.
set -euo pipefail
old=${1:-bbbdeb6}
new=${2:-main}
rounds=${3:-5}
core=${4:-2}
jobs=${JOBS:-3}
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
# Inside the tree, so ccache's base folder covers both builds.
work=$(mktemp -d -p "$root" build-compare.XXXXXX)
trap 'git -C "$root" worktree remove --force "$work/old" 2>/dev/null || true
      git -C "$root" worktree remove --force "$work/new" 2>/dev/null || true
      rm -rf "$work"' EXIT

cases='^processCase/(defaults|heaviest|straight)/|^renderPattern/(0|100)/'
for side in old new; do
    commit=$old
    [ "$side" = new ] && commit=$new
    git -C "$root" worktree add --detach --quiet "$work/$side" "$commit"
    cp "$root"/bench/*.cpp "$root"/bench/*.h "$root"/bench/CMakeLists.txt "$work/$side/bench/"
    mkdir -p "$work/$side/tests/support"
    cp "$root"/tests/support/*.h "$work/$side/tests/support/"
    cmake -S "$work/$side" -B "$work/$side/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVANTORIK_TESTS=OFF -DVANTORIK_PLUGINS=OFF \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache > "$work/$side.configure.log"
    cmake --build "$work/$side/build" -j"$jobs" --target bench_processor bench_render > "$work/$side.build.log"
    echo "built $side: $(git -C "$work/$side" log --oneline -1)"
done

echo "load before the runs: $(uptime)"
for round in $(seq 1 "$rounds"); do
    for side in old new; do
        for program in processor render; do
            taskset -c "$core" "$work/$side/build/bench/bench_$program" --benchmark_filter="$cases" \
                --benchmark_format=json --benchmark_out="$work/$side.$program.$round.json" > /dev/null 2>&1
        done
    done
    echo "round $round of $rounds done"
done
echo "load after the runs: $(uptime)"

python3 - "$work" "$rounds" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
times = {}
for side in ("old", "new"):
    for program in ("processor", "render"):
        for r in range(1, rounds + 1):
            with open(f"{work}/{side}.{program}.{r}.json") as f:
                for b in json.load(f)["benchmarks"]:
                    name = b["name"].split("/min_time")[0].split("/iterations")[0]
                    times.setdefault(name, {}).setdefault(side, []).append(b["cpu_time"])
print(f"{'case':28} {'old (median)':>14} {'new (median)':>14} {'new/old speed-up':>17}  per round")
for name, sides in times.items():
    o, n = statistics.median(sides["old"]), statistics.median(sides["new"])
    each = " ".join(f"{a / b:.2f}" for a, b in zip(sides["old"], sides["new"]))
    print(f"{name:28} {o:14.1f} {n:14.1f} {o / n:16.2f}x  {each}")
print("(times are CPU time per iteration in each benchmark's unit; the speed-up is old time / new time)")
EOF
