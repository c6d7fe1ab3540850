#!/usr/bin/env bash
# The desktop as its user feels it, under Xvfb with openbox, each program
# beside its floor (and peers) in the same run:
#   hotkey  hot key to keyboard and back: tallywick-desktop against
#           hotkey_floor (bench/hotkey_latency), an xterm active before
#   pixel   key to pixel: the strip against floor_line_edit, SpeedCrunch and
#           qalculate-gtk (bench/key_pixel)
#   idle    60 s with nothing happening: CPU time and context switches of
#           every thread (/proc/PID/task/*/status), and perf stat, of
#           tallywick-desktop, SpeedCrunch, qalculate-gtk, floor_frameless
#           and floor_frameless --timer side by side
#   longday 100,000 command lines at the desktop program, offscreen
#           (bench/long_day)
#
#     bench/desktop.sh [RESULTS_DIR]
#
# SECTIONS (default "hotkey pixel idle longday") picks the parts; ROUNDS
# (default 3) is how often each program takes its turn, HOTKEY_RUNS (default 10) the
# hot-key runs and KEYS (default 20) the keys of one turn; IDLE_SECONDS
# (default 60); COMMANDS (default 100000). BUILD_DIR (default build-bench)
# holds the programs. Writes hotkey.tsv, pixel.tsv, idle.tsv, longday.tsv.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
results=${1:-$root/build-bench/results}
build=${BUILD_DIR:-$root/build-bench}
sections=${SECTIONS:-hotkey pixel idle longday}
rounds=${ROUNDS:-3}
runs=${HOTKEY_RUNS:-10}
keys=${KEYS:-20}
idle_seconds=${IDLE_SECONDS:-60}
commands=${COMMANDS:-100000}
mkdir -p "$results"
results=$(cd "$results" && pwd)

for program in tallywick-desktop bench/hotkey_floor bench/hotkey_latency bench/key_pixel \
  bench/floor_line_edit bench/floor_frameless bench/long_day; do
  [ -x "$build/$program" ] || { echo "desktop.sh: $build/$program is not built" >&2; exit 2; }
done
for tool in Xvfb openbox xterm xdpyinfo speedcrunch qalculate-gtk; do
  command -v "$tool" > /dev/null || { echo "desktop.sh: $tool is missing" >&2; exit 2; }
done

scratch=$(mktemp -d)
pids=()
stop() { # pid...
  local pid
  for pid in "$@"; do kill "$pid" 2> /dev/null || true; done
  for pid in "$@"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
}
cleanup() {
  [ ${#pids[@]} -eq 0 ] || stop "${pids[@]}"
  rm -rf "$scratch"
}
trap cleanup EXIT

# Every program starts from empty settings in a home of its own; no session
# or accessibility bus runs here (without these the GTK and Qt programs
# would spend seconds looking for them, a cost no desktop has).
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_CACHE_HOME=$scratch/home/.cache XDG_STATE_HOME=$scratch/home/.local/state
export XDG_RUNTIME_DIR=$scratch/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled:

start_display() {
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset > "$scratch/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xdpyinfo -display "$display" > /dev/null 2>&1 && break
    sleep 0.05
  done
  xdpyinfo -display "$display" > /dev/null 2>&1 || { echo "desktop.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=$display QT_QPA_PLATFORM=xcb
  openbox > "$scratch/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xterm -geometry 80x24+0+100 > /dev/null 2>&1 &
  pids+=($!)
}

# Starts a program in the background; its pid in started.
start() {
  "$@" >> "$scratch/programs.log" 2>&1 &
  started=$!
  pids+=("$started")
}

forget() { # pid: stopped already
  local kept=() pid
  for pid in "${pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  pids=("${kept[@]}")
}

run_program() { # stop after "$@" (a driver) ran against the started program
  local status=0
  "$@" || status=$?
  stop "$started"
  forget "$started"
  if [ "$status" -ne 0 ]; then
    echo "desktop.sh: $* failed; the programs' output:" >&2
    tail -20 "$scratch/programs.log" >&2
    exit 1
  fi
}

section() { [[ " $sections " == *" $1 "* ]]; }

declare -A rows

if section hotkey || section pixel || section idle; then start_display; fi

if section hotkey; then
  echo "== hot key to keyboard" >&2
  rows=()
  for _ in $(seq "$rounds"); do
    for name in floor tallywick; do
      case $name in
        floor) start "$build/bench/hotkey_floor"; class=hotkey_floor ;;
        tallywick) start "$build/tallywick-desktop"; class=tallywick ;;
      esac
      run_program "$build/bench/hotkey_latency" --home xterm --target "$class" --runs "$runs" \
        > "$scratch/hotkey.out"
      while read -r to back; do
        rows[$name.to]+=$'\t'$to
        rows[$name.back]+=$'\t'$back
      done < "$scratch/hotkey.out"
    done
  done
  : > "$results/hotkey.tsv"
  for key in floor.to floor.back tallywick.to tallywick.back; do
    printf '%s%s\n' "$key" "${rows[$key]}" >> "$results/hotkey.tsv"
  done
  cat "$results/hotkey.tsv" >&2
fi

if section pixel; then
  echo "== key to pixel" >&2
  rows=()
  for _ in $(seq "$rounds"); do
    for name in floor tallywick speedcrunch qalculate-gtk; do
      case $name in
        floor) start "$build/bench/floor_line_edit"; class=floor_line_edit ;;
        tallywick) start "$build/tallywick-desktop"; class=tallywick ;;
        speedcrunch) start speedcrunch; class=speedcrunch ;;
        qalculate-gtk) start qalculate-gtk; class=qalculate ;;
      esac
      run_program "$build/bench/key_pixel" --target "$class" --min-width 100 --keys "$keys" \
        > "$scratch/pixel.out"
      while read -r ms; do rows[$name]+=$'\t'$ms; done < "$scratch/pixel.out"
    done
  done
  : > "$results/pixel.tsv"
  for name in floor tallywick speedcrunch qalculate-gtk; do
    printf '%s%s\n' "$name" "${rows[$name]}" >> "$results/pixel.tsv"
  done
  cat "$results/pixel.tsv" >&2
fi

# utime+stime in ms, and voluntary+involuntary context switches of every thread.
cost() { # pid
  local pid=$1 ticks switches=0 f n
  ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  for f in /proc/"$pid"/task/*/status; do
    n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { print s + 0 }' "$f" 2> /dev/null || echo 0)
    switches=$((switches + n))
  done
  echo "$((ticks * 1000 / $(getconf CLK_TCK))) $switches"
}

if section idle; then
  echo "== idle cost over $idle_seconds s" >&2
  names=(tallywick speedcrunch qalculate-gtk floor floor_timer)
  declare -A idle_pid
  start "$build/tallywick-desktop"; idle_pid[tallywick]=$started
  start speedcrunch; idle_pid[speedcrunch]=$started
  start qalculate-gtk; idle_pid[qalculate-gtk]=$started
  start "$build/bench/floor_frameless"; idle_pid[floor]=$started
  start "$build/bench/floor_frameless" --timer; idle_pid[floor_timer]=$started
  sleep 5 # started and settled
  declare -A before perf_pid
  for name in "${names[@]}"; do
    before[$name]=$(cost "${idle_pid[$name]}")
    if command -v perf > /dev/null; then
      perf stat -x, -e task-clock,context-switches -p "${idle_pid[$name]}" \
        -o "$scratch/perf.$name" -- sleep "$idle_seconds" > /dev/null 2>&1 &
      perf_pid[$name]=$!
    fi
  done
  sleep "$idle_seconds"
  : > "$results/idle.tsv"
  for name in "${names[@]}"; do
    read -r cpu0 cs0 <<< "${before[$name]}"
    read -r cpu1 cs1 <<< "$(cost "${idle_pid[$name]}")"
    perf_figures="- -"
    if [ -n "${perf_pid[$name]:-}" ]; then
      wait "${perf_pid[$name]}" 2> /dev/null || true
      # task-clock in ms and context switches; perf says "<not counted>" of a
      # process that never ran while it watched.
      perf_figures=$(awk -F, '/task-clock/ { t = $1 } /context-switches/ { c = $1 }
        END { if (t ~ /not counted/) t = 0; if (c ~ /not counted/) c = 0
              if (t == "" || t ~ /not/) t = "-"; if (c == "" || c ~ /not/) c = "-"; print t, c }' \
        "$scratch/perf.$name" 2> /dev/null || echo "- -")
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$idle_seconds" "$((cpu1 - cpu0))" "$((cs1 - cs0))" \
      ${perf_figures} >> "$results/idle.tsv"
  done
  for name in "${names[@]}"; do stop "${idle_pid[$name]}"; forget "${idle_pid[$name]}"; done
  cat "$results/idle.tsv" >&2
fi

if section longday; then
  echo "== a long day: $commands command lines" >&2
  (unset DISPLAY; QT_QPA_PLATFORM=offscreen "$build/bench/long_day" --commands "$commands") \
    > "$results/longday.tsv" 2>> "$scratch/programs.log"
  cat "$results/longday.tsv" >&2
fi
