#!/usr/bin/env bash
# Desktop start-up under Xvfb: the time from starting a program to its first
# mapped window (bench/first_map, which listens for MapNotify on the root
# window), and its resident memory after 2 s idle; Tallywick against
# SpeedCrunch and qalculate-gtk. One warm-up run each, then RUNS (default 5)
# measured runs.
#
#     bench/gui.sh [RESULTS_DIR]
#
# Tallywick is started as a user starts it, as `tallywick` without arguments,
# which hands over to the tallywick-desktop beside it. The first folder of
# build-bench, build-qt that holds both is used; TALLYWICK_DIR overrides.
# Without one, the peers are measured and Tallywick's rows say "not built".
# Writes gui.tsv: program, then "map_ms rss_kb" of each measured run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
results=${1:-$root/build-bench/results}
runs=${RUNS:-5}
first_map=${FIRST_MAP:-$root/build-bench/bench/first_map}

[ -x "$first_map" ] || { echo "gui.sh: build $first_map first (bench/run_all.sh does)" >&2; exit 2; }
for tool in Xvfb xdpyinfo speedcrunch qalculate-gtk; do
  command -v "$tool" > /dev/null || {
    echo "gui.sh: $tool is missing (scripts/deps.sh \"\${BENCH_PACKAGES[@]}\")" >&2
    exit 2
  }
done

tallywick_dir=${TALLYWICK_DIR:-}
if [ -z "$tallywick_dir" ]; then
  for dir in "$root/build-bench" "$root/build-qt"; do
    if [ -x "$dir/tallywick" ] && [ -x "$dir/tallywick-desktop" ]; then
      tallywick_dir=$dir
      break
    fi
  done
fi

# A display of our own (-noreset: without it the server resets whenever its
# last client leaves, and the next program cannot connect for a while), and
# a home of our own: every program starts from
# empty settings, which the warm-up run then writes as a user's first start
# would.
display=:$((90 + RANDOM % 100))
scratch=$(mktemp -d)
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset > "$scratch/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2> /dev/null || true
  wait "$xvfb" 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 100); do
  xdpyinfo -display "$display" > /dev/null 2>&1 && break
  sleep 0.05
done
xdpyinfo -display "$display" > /dev/null 2>&1 || { echo "gui.sh: Xvfb did not start" >&2; exit 1; }

export DISPLAY=$display
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CACHE_HOME=$scratch/home/.cache XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# No session or accessibility bus runs here; without these the GTK and Qt
# programs would spend seconds looking for them, a cost no desktop has.
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
export QT_QPA_PLATFORM=xcb

# One run: "map_ms rss_kb" of the program, or an error.
run_once() { # idle-seconds command...
  local idle=$1
  shift
  "$first_map" --idle "$idle" -- "$@" 2>> "$scratch/programs.log" || {
    echo "gui.sh: $1 mapped no window; its output:" >&2
    tail -20 "$scratch/programs.log" >&2
    exit 1
  }
}

names=()
commands=()
if [ -n "$tallywick_dir" ]; then
  names+=(tallywick)
  commands+=("$tallywick_dir/tallywick")
else
  echo "gui.sh: no tallywick-desktop built (build-bench or build-qt); measuring the peers only" >&2
fi
# The floor: the least Qt Widgets program that maps one frameless window.
floor=${FLOOR_FRAMELESS:-$root/build-bench/bench/floor_frameless}
if [ -x "$floor" ]; then
  names+=(floor)
  commands+=("$floor")
fi
names+=(speedcrunch qalculate-gtk)
commands+=(speedcrunch qalculate-gtk)

# Warm-up runs first, then the measured runs in turns, so that a change in
# the machine's load falls on every program alike.
for i in "${!names[@]}"; do run_once 0 "${commands[$i]}" > /dev/null; done
declare -A rows
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do
    result=$(run_once 2 "${commands[$i]}")
    result=${result//map_ms=/}
    rows[${names[$i]}]+=$'\t'${result//rss_kb=/}
  done
done

mkdir -p "$results"
: > "$results/gui.tsv"
[ -n "$tallywick_dir" ] || printf 'tallywick\tnot built\n' >> "$results/gui.tsv"
for name in "${names[@]}"; do
  printf '%s%s\n' "$name" "${rows[$name]}" >> "$results/gui.tsv"
done
cat "$results/gui.tsv"
