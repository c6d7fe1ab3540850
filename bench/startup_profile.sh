#!/usr/bin/env bash
# Where the desktop program's start-up time and memory go beyond the floor
# (bench/floor_frameless): under Xvfb, for each of the two,
#   - perf record of the start up to the first mapped window
#     (bench/first_map --idle 0), summed by shared object;
#   - after 2 s idle, resident memory by mapping (/proc/PID/smaps: the
#     heap, each library, anonymous memory), largest first.
#
#     bench/startup_profile.sh [BUILD_DIR] [OUTPUT_DIR]
#
# BUILD_DIR defaults to build-bench. Writes startup_perf.NAME.txt and
# startup_memory.NAME.txt, and prints the two tables side by side.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-bench}
output=${2:-$build/results}
mkdir -p "$output"

scratch=$(mktemp -d)
Xvfb_pid=
cleanup() {
  [ -z "$Xvfb_pid" ] || { kill "$Xvfb_pid" 2> /dev/null || true; wait "$Xvfb_pid" 2> /dev/null || true; }
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export XDG_DATA_HOME=$scratch/home/.local/share XDG_STATE_HOME=$scratch/home/.local/state
export XDG_RUNTIME_DIR=$scratch/run NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset > /dev/null 2>&1 &
Xvfb_pid=$!
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done

# Resident kilobytes by mapping of a running process, largest first.
memory_by_mapping() { # pid
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonymous]" : $6); sub(/.*\//, "", name) }
       /^Rss:/ { rss[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) printf "%8d kB  %s\n", rss[n], n }' "/proc/$1/smaps" |
    sort -rn
}

for name in tallywick floor; do
  case $name in
    tallywick) program=$build/tallywick-desktop ;;
    floor) program=$build/bench/floor_frameless ;;
  esac
  "$build/bench/first_map" --idle 0 -- "$program" > /dev/null # warm-up: caches, first settings
  if command -v perf > /dev/null; then
    perf record -q -F 2000 -g -o "$scratch/perf.$name" -- \
      "$build/bench/first_map" --idle 0 -- "$program" > /dev/null 2>&1 || true
    perf report -q -i "$scratch/perf.$name" --comm "$(basename "$program" | cut -c1-15)" \
      --sort dso --stdio -g none 2> /dev/null | head -25 > "$output/startup_perf.$name.txt" || true
  fi
  "$program" > /dev/null 2>> "$scratch/programs.log" &
  pid=$!
  sleep 2
  memory_by_mapping "$pid" | head -25 > "$output/startup_memory.$name.txt"
  grep -E '^(Rss|Pss|Private_Dirty|Anonymous)' "/proc/$pid/smaps_rollup" >> "$output/startup_memory.$name.txt"
  kill "$pid"
  wait "$pid" 2> /dev/null || true
done

cat "$scratch/programs.log" >&2
for kind in perf memory; do
  echo "== start-up $kind: tallywick-desktop | floor_frameless"
  paste -d'|' "$output/startup_$kind.tallywick.txt" "$output/startup_$kind.floor.txt" 2> /dev/null |
    awk -F'|' '{ printf "%-60s | %s\n", $1, $2 }'
done
