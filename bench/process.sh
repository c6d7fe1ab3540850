#!/usr/bin/env bash
# Whole-process figures: `tallywick -e '2*(3+4)'` against `bc -l` reading a
# file that holds the same expression and `qalc -t '2*(3+4)'`, with
# /bin/true as the floor. Wall time with hyperfine (no shell between it and
# the program), peak resident memory with /usr/bin/time -v.
#
#     bench/process.sh [TALLYWICK] [RESULTS_DIR]
#
# Defaults: build-bench/tallywick and build-bench/results. RUNS (default 300)
# and MEMORY_RUNS (default 11) set the repetitions. Writes process.json
# (hyperfine's export, every run of every round in "times") and
# process_memory.tsv (name, then the peak RSS in kB of every run).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
tallywick=${1:-$here/../build-bench/tallywick}
results=${2:-$here/../build-bench/results}
runs=${RUNS:-300}
memory_runs=${MEMORY_RUNS:-11}
expression='2*(3+4)'

for tool in hyperfine bc qalc /usr/bin/time; do
  command -v "$tool" > /dev/null || {
    echo "process.sh: $tool is missing (scripts/deps.sh \"\${BENCH_PACKAGES[@]}\")" >&2
    exit 2
  }
done
[ -x "$tallywick" ] || { echo "process.sh: no executable $tallywick" >&2; exit 2; }

mkdir -p "$results"
bc_file=$results/expression.bc
printf '%s\n' "$expression" > "$bc_file"

names=("tallywick -e" "bc -l" "qalc -t" "/bin/true")
commands=("$tallywick -e '$expression'" "bc -l $bc_file" "qalc -t '$expression'" "/bin/true")

# Every peer must answer 14 before it is timed (bc reads standard input
# after the file: give it none).
for i in 0 1 2; do
  answer=$(eval "${commands[$i]}" < /dev/null)
  if [ "$answer" != 14 ]; then
    echo "process.sh: ${names[$i]} answered '$answer', not 14" >&2
    exit 1
  fi
done

# The runs are made in ROUNDS turns (default 6) of all four commands, so that
# a change in the machine's load falls on every command alike; process.json
# gathers every run of every round.
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${commands[$i]}"); done
rounds=${ROUNDS:-6}
for round in $(seq "$rounds"); do
  hyperfine -N --style basic --warmup 10 --runs $(((runs + rounds - 1) / rounds)) \
    --export-json "$results/process.$round.json" "${args[@]}"
done
python3 - "$results" "$rounds" << 'PY'
import json, sys
results, rounds = sys.argv[1], int(sys.argv[2])
merged = None
for r in range(1, rounds + 1):
    with open(f"{results}/process.{r}.json") as f:
        data = json.load(f)
    if merged is None:
        merged = data
    else:
        for into, more in zip(merged["results"], data["results"]):
            into["times"] += more["times"]
with open(f"{results}/process.json", "w") as f:
    json.dump(merged, f)
PY

: > "$results/process_memory.tsv"
for i in "${!names[@]}"; do
  line=${names[$i]}
  for _ in $(seq "$memory_runs"); do
    kb=$(eval "/usr/bin/time -v ${commands[$i]}" 2>&1 > /dev/null < /dev/null |
           awk -F': ' '/Maximum resident set size/ {print $2}')
    line+=$'\t'$kb
  done
  printf '%s\n' "$line" >> "$results/process_memory.tsv"
done
cat "$results/process_memory.tsv"
