#!/usr/bin/env bash
# Runs every benchmark and writes BENCHMARKS.md at the repository's root.
#
#     bench/run_all.sh
#
# Installs the packages it needs (BENCH_PACKAGES, and QT_PACKAGES so that
# the desktop program is built), builds build-bench/ (Release,
# -DTALLYWICK_BENCH=ON), then runs the in-process benchmarks, bench/process.sh,
# bench/gui.sh, desktop_bench and bench/desktop.sh, keeping their results in
# build-bench/results/. Not part of the tests or CI: a run takes about a
# quarter of an hour.
# REPETITIONS (default 15) sets the in-process repetitions; RUNS, MEMORY_RUNS
# and the GUI's RUNS are passed on as the scripts document, and so are
# bench/desktop.sh's ROUNDS, HOTKEY_RUNS, KEYS, IDLE_SECONDS and COMMANDS;
# DESKTOP_REPETITIONS (default 5) sets desktop_bench's repetitions.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=../scripts/packages.sh
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${QT_PACKAGES[@]}"

# The corpus is named here too: a build-bench/ configured before keeps the
# path it was given in its cache.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYWICK_BENCH=ON \
  -DTALLYWICK_TESTS=OFF -DTALLYWICK_CORPUS="$root/bench/corpus.txt" > /dev/null
cmake --build build-bench -j2

results=build-bench/results
rm -rf "$results"
mkdir -p "$results"

{
  echo "$ lscpu (excerpt)"
  lscpu | grep -E '^(Architecture|Model name|CPU\(s\)|Thread|Core|Socket|CPU max MHz|L1d|L2|L3)' || true
  echo "$ free -h"
  free -h
  echo "$ uname -srm; g++ --version | head -1"
  uname -srm
  g++ --version | head -1
  echo "$ packages"
  dpkg-query -W -f='${Package} ${Version}\n' libbenchmark-dev libmuparser-dev hyperfine bc qalc \
    speedcrunch qalculate-gtk xvfb openbox xterm qt6-base-dev 2> /dev/null
  echo "$ load when the run started (uptime)"
  uptime
} > "$results/machine.txt"

echo "== in-process benchmarks" >&2
build-bench/bench/tallywick_bench --benchmark_repetitions="${REPETITIONS:-15}" \
  --benchmark_min_time=0.2 --benchmark_out="$results/engine.json" --benchmark_out_format=json

echo "== whole process" >&2
bench/process.sh build-bench/tallywick "$results"

echo "== desktop" >&2
bench/gui.sh "$results"

echo "== desktop views" >&2
build-bench/bench/desktop_bench --benchmark_repetitions="${DESKTOP_REPETITIONS:-5}" \
  --benchmark_out="$results/desktop.json" --benchmark_out_format=json

echo "== as a user feels it" >&2
bench/desktop.sh "$results"

echo "== where start-up time and memory go" >&2
bench/startup_profile.sh build-bench "$results"

python3 bench/report.py "$results" BENCHMARKS.md
echo "wrote BENCHMARKS.md" >&2
