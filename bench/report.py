#!/usr/bin/env python3
"""Writes BENCHMARKS.md from the results of one bench/run_all.sh run.

    bench/report.py RESULTS_DIR OUTPUT_FILE

RESULTS_DIR holds engine.json (Google Benchmark, with repetitions),
process.json (hyperfine), process_memory.tsv, gui.tsv and machine.txt, and
for the desktop section (bench/report_desktop.py) desktop.json, hotkey.tsv,
pixel.tsv, idle.tsv and longday.tsv.
Every ratio is formed from medians of the same run.
"""

import json
import os
import statistics
import sys
from pathlib import Path

MISSING = "—"


def spread(values):
    """(min, median, max) of a list of numbers."""
    return min(values), statistics.median(values), max(values)


def fmt_time_ns(ns):
    if ns >= 1e6:
        return f"{ns / 1e6:.2f} ms"
    if ns >= 1e3:
        return f"{ns / 1e3:.2f} µs"
    return f"{ns:.1f} ns"


def fmt_spread(triple, unit):
    low, mid, high = triple
    if unit == "ns":
        return f"**{fmt_time_ns(mid)}** ({fmt_time_ns(low)} … {fmt_time_ns(high)})"
    if unit == "ms":
        return f"**{mid:.2f} ms** ({low:.2f} … {high:.2f})"
    if unit == "MB":
        return f"**{mid / 1024:.1f} MB** ({low / 1024:.1f} … {high / 1024:.1f})"
    raise ValueError(unit)


def load_engine(path):
    """name -> {'cpu': [ns per repetition], 'real': [...], 'label': str}."""
    data = json.loads(path.read_text())
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        name = b["run_name"].split("/iterations:")[0]
        entry = runs.setdefault(name, {"cpu": [], "real": [], "allocs": [],
                                       "label": b.get("label", "")})
        entry["cpu"].append(b["cpu_time"] * scale)
        entry["real"].append(b["real_time"] * scale)
        if "allocs" in b:
            entry["allocs"].append(b["allocs"])
    return data.get("context", {}), runs


def load_process(path):
    data = json.loads(path.read_text())
    return {r["command"]: [t * 1e3 for t in r["times"]] for r in data["results"]}


def load_tsv(path):
    """name -> list of fields after the name."""
    rows = {}
    if not path.exists():
        return rows
    for line in path.read_text().splitlines():
        if line.strip():
            name, *fields = line.split("\t")
            rows[name] = fields
    return rows


class Table:
    def __init__(self, headers):
        self.lines = ["| " + " | ".join(headers) + " |", "|" + "---|" * len(headers)]

    def add(self, *cells):
        self.lines.append("| " + " | ".join(str(c) for c in cells) + " |")

    def text(self):
        return "\n".join(self.lines)


def verdict(ok):
    return "met" if ok else "**missed**"


def corpus_size():
    """(expressions, bytes without the newlines) of the corpus the benchmarks read:
    $TALLYWICK_CORPUS, or bench/corpus.txt."""
    path = Path(os.environ.get("TALLYWICK_CORPUS") or Path(__file__).with_name("corpus.txt"))
    expressions = [line for line in path.read_bytes().split(b"\n") if line]
    return len(expressions), sum(len(e) for e in expressions)


def main():
    results, output = Path(sys.argv[1]), Path(sys.argv[2])
    context, engine = load_engine(results / "engine.json")
    process = load_process(results / "process.json")
    memory = load_tsv(results / "process_memory.tsv")
    gui = load_tsv(results / "gui.tsv")
    machine = (results / "machine.txt").read_text().rstrip()
    goals = []  # (goal, figure, met)

    def med(name, kind="cpu"):
        return statistics.median(engine[name][kind])

    def ratio(a, b, kind="cpu"):
        return med(a, kind) / med(b, kind)

    out = []
    w = out.append
    w("# Benchmarks\n")
    w("Regenerate every figure on this page with one command, from the repository's root:\n")
    w("```sh\nbench/run_all.sh\n```\n")
    w("It installs the packages (`BENCH_PACKAGES` in `scripts/packages.sh`), builds `build-bench/` "
      "(Release, `-DTALLYWICK_BENCH=ON`, with the Qt desktop program when Qt is installed), runs the "
      "three parts below and writes this file with `bench/report.py`. Each figure is given as the "
      "**median** with (min … max) over the repetitions; every ratio is formed from two medians of the "
      "same run. Reading the tables: a ratio below 1 means Tallywick takes less than its peer.\n")
    w("## Machine\n")
    w("```\n" + machine + "\n```\n")
    w("This is a shared machine: two cores, other jobs running beside the benchmarks (one of them "
      "fuzzing under `nice 19`). The in-process figures are therefore **CPU time** per iteration "
      "(Google Benchmark's `cpu_time`), which preemption by other processes does not inflate; the "
      "wall-time ratio from the same run is shown beside each for comparison. Whole processes and "
      "the desktop are timed by the wall clock, as a user sees them.\n")

    # ---- Engine ----------------------------------------------------------
    reps = len(engine["Corpus/tallywick"]["cpu"])
    w("## 1. The engine, single shot (`build-bench/bench/tallywick_bench`)\n")
    w(f"Command (part of `run_all.sh`): `build-bench/bench/tallywick_bench "
      f"--benchmark_repetitions={reps} --benchmark_min_time=0.2 --benchmark_out=engine.json`.\n")
    w("Tallywick: `parse` of the text on an emptied number stack (`np = -1`), as the command line "
      "calls it. Peer: muparser " + context.get("muparser", "") + " (`libmuparser-dev`), `SetExpr` "
      "then `Eval` on the same text every time, with `floor` and `pow` registered. Floors: one pass "
      "adding up the corpus file's bytes, and `strtod` over the corpus's numbers, their places "
      "found beforehand (the C library converting the numbers and nothing else).\n")
    t = Table(["Figure", "Tallywick", "Peer", "Peer", "Ratio (CPU)", "Ratio (wall)", "Goal", ""])
    c_t, c_m = "Corpus/tallywick", "Corpus/muparser"
    r = ratio(c_m, c_t)
    ok = r >= 50
    goals.append(("Whole corpus at least 50× faster than muparser", f"{r:.0f}×", ok))
    count, size = corpus_size()
    t.add(f"Whole corpus ({count} expressions, {size} bytes)",
          fmt_spread(spread(engine[c_t]["cpu"]), "ns"),
          "muparser", fmt_spread(spread(engine[c_m]["cpu"]), "ns"),
          f"{r:.0f}× faster", f"{ratio(c_m, c_t, 'real'):.0f}× faster", "≥ 50× faster", verdict(ok))
    r = ratio(c_t, "Floor/strtod")
    ok = r <= 1
    goals.append(("Whole corpus no slower than the strtod floor", f"{r:.2f}× the floor", ok))
    t.add("Whole corpus", fmt_spread(spread(engine[c_t]["cpu"]), "ns"), "strtod floor",
          fmt_spread(spread(engine["Floor/strtod"]["cpu"]), "ns"), f"{r:.2f}",
          f"{ratio(c_t, 'Floor/strtod', 'real'):.2f}", "≤ 1", verdict(ok))
    t.add("Whole corpus", fmt_spread(spread(engine[c_t]["cpu"]), "ns"), "byte-sum floor",
          fmt_spread(spread(engine["Floor/bytesum"]["cpu"]), "ns"),
          f"{ratio(c_t, 'Floor/bytesum'):.0f}", f"{ratio(c_t, 'Floor/bytesum', 'real'):.0f}",
          "(none)", "")
    w(t.text() + "\n")

    w("Each expression on its own:\n")
    t = Table(["#", "Expression", "Tallywick", "muparser", "muparser ÷ Tallywick (CPU)"])
    i = 1
    while f"Single/tallywick/{i:02d}" in engine:
        a, b = f"Single/tallywick/{i:02d}", f"Single/muparser/{i:02d}"
        label = engine[a]["label"]
        if len(label) > 48:
            label = label[:45] + "…"
        t.add(i, f"`{label}`", fmt_spread(spread(engine[a]["cpu"]), "ns"),
              fmt_spread(spread(engine[b]["cpu"]), "ns"), f"{ratio(b, a):.0f}×")
        i += 1
    w(t.text() + "\n")
    w("The two evaluators do the same work on every line, but not always to the same value: "
      "Tallywick's `log` is the base-10 logarithm and muparser's the natural one; `sin(0.5)^2` is "
      "sin(0.25) here (a pending function is not reduced by `^`); and Tallywick reads numbers "
      "digit by digit (`3.14159` is not the nearest double), where muparser rounds correctly. "
      "The benchmark prints such differences on standard error at start.\n")

    # ---- Plot ------------------------------------------------------------
    w("## 2. The plot: 121 samples\n")
    w("Tallywick: the controller's `graph()` on the headless backend with bounds −12 … 12, which "
      "parses the text afresh for every sample (as the program must; nothing is compiled) and keeps "
      "the user's stack safe around each evaluation. The plot view is not attached, so what is timed "
      "is the sampling, not the drawing. Peer: muparser with `x` defined, `SetExpr` once and `Eval` "
      "121 times per plot, `x` stepped as `graph()` steps it. The last column also gives muparser "
      "with the text compiled before the clock starts (its 121 `Eval` calls alone).\n")
    t = Table(["Expression", "Tallywick", "muparser, compile once + 121 Eval", "Ratio (CPU)",
               "Ratio (wall)", "Goal", "", "muparser, 121 Eval only (ratio)"])
    for expr in ("x^2", "sin(x)*x"):
        a, b, e = f"Plot/tallywick/{expr}", f"Plot/muparser/{expr}", f"Plot/muparser-eval-only/{expr}"
        r = ratio(a, b)
        ok = r <= 2
        goals.append((f"Plot of «{expr}» no slower than 2× muparser", f"{r:.2f}×", ok))
        t.add(f"`{expr}`", fmt_spread(spread(engine[a]["cpu"]), "ns"),
              fmt_spread(spread(engine[b]["cpu"]), "ns"), f"{r:.2f}", f"{ratio(a, b, 'real'):.2f}",
              "≤ 2", verdict(ok),
              f"{fmt_time_ns(med(e))} ({ratio(a, e):.1f})")
    w(t.text() + "\n")

    # ---- Keys ------------------------------------------------------------
    w("## 3. A key, end to end\n")
    w("100,000 key events per repetition handed to `Application::sendEvent` of the started program "
      "on the headless backend; time per key = time per iteration. Algebraic: the keys of `2*(3+4)` "
      "and Return, over and over (every eighth key evaluates and writes the tape). RPN: `2` Return `3` "
      "`+` `4` `*` Clear. The figure includes the headless backend's own recording (its journal of "
      "calls, the defaults store written on every key), whose growth makes the first repetitions "
      "pay page faults (the maximum); later ones reuse the memory. No peer has this path; the goal "
      "is absolute.\n")
    t = Table(["Mode", "Per key (CPU)", "Per key (wall), median", "Goal", ""])
    for mode in ("algebraic", "rpn"):
        name = f"Keys/{mode}"
        ok = med(name) < 2000 and med(name, "real") < 2000
        goals.append((f"A key ({mode}) under 2 µs median", fmt_time_ns(med(name, "real")), ok))
        t.add(mode, fmt_spread(spread(engine[name]["cpu"]), "ns"), fmt_time_ns(med(name, "real")),
              "< 2 µs", verdict(ok))
    w(t.text() + "\n")

    # ---- Process ---------------------------------------------------------
    w("## 4. The whole process (`bench/process.sh`)\n")
    runs = len(next(iter(process.values())))
    w(f"`hyperfine -N` (no shell in between), {runs} runs of each command gathered from rounds in "
      "which all four take turns (`ROUNDS`, default 6, after 10 warm-up runs each), on "
      "`tallywick -e '2*(3+4)'`, "
      "`bc -l FILE` with FILE holding `2*(3+4)`, `qalc -t '2*(3+4)'` and `/bin/true`; peak resident "
      "memory from `/usr/bin/time -v` over "
      f"{len(next(iter(memory.values())))} runs each. `tallywick` is linked statically and holds no GUI "
      "toolkit: without arguments it hands over (`exec`) to `tallywick-desktop`, the only executable "
      "that loads Qt.\n")
    tw = process["tallywick -e"]
    t = Table(["Figure", "tallywick -e", "Peer", "Peer", "Ratio", "Goal", ""])
    for peer, limit in (("bc -l", 1.0), ("/bin/true", 1.5), ("qalc -t", None)):
        r = statistics.median(tw) / statistics.median(process[peer])
        ok = limit is None or r <= limit
        if limit is not None:
            goals.append((f"`tallywick -e` within {limit}× of {peer}", f"{r:.2f}×", ok))
        t.add("Wall time", fmt_spread(spread(tw), "ms"), f"`{peer}`",
              fmt_spread(spread(process[peer]), "ms"), f"{r:.2f}",
              f"≤ {limit}" if limit else "(none)", verdict(ok) if limit else "")
    mem_tw = [float(v) for v in memory["tallywick -e"]]
    for peer in ("bc -l", "/bin/true", "qalc -t"):
        mem_peer = [float(v) for v in memory[peer]]
        t.add("Peak RSS", fmt_spread(spread(mem_tw), "MB"), f"`{peer}`",
              fmt_spread(spread(mem_peer), "MB"),
              f"{statistics.median(mem_tw) / statistics.median(mem_peer):.2f}", "(none)", "")
    w(t.text() + "\n")

    # ---- Desktop ---------------------------------------------------------
    w("## 5. The desktop (`bench/gui.sh`)\n")
    w("Under Xvfb (1280×800, no window manager), `bench/first_map` selects `SubstructureNotifyMask` "
      "on the root window, starts the program and stops the clock at the first `MapNotify`; after "
      "2 s idle it reads `VmRSS` from `/proc/PID/status`. One warm-up run per program (which also "
      "writes its first settings in a scratch home), then the measured runs, the programs taking "
      "turns; medians. Tallywick is "
      "started as `tallywick` without arguments, which execs `tallywick-desktop`. No session or "
      "accessibility bus runs (`DBUS_SESSION_BUS_ADDRESS=disabled:`, `NO_AT_BRIDGE=1`), the same for "
      "every program.\n")

    def gui_runs(name):
        fields = gui.get(name)
        if not fields or fields[0] == "not built":
            return None
        pairs = [f.split() for f in fields]
        return [float(p[0]) for p in pairs], [float(p[1]) for p in pairs]

    ours, crunch, qalculate = gui_runs("tallywick"), gui_runs("speedcrunch"), gui_runs("qalculate-gtk")
    if ours is None:
        w("**Tallywick's desktop program was not built when this file was generated**, so its two "
          "figures are missing; the peers' are below. Build with `-DTALLYWICK_QT=ON` and run "
          "`bench/run_all.sh` again.\n")
    t = Table(["Figure", "Tallywick", "SpeedCrunch", "qalculate-gtk", "Ratio to SpeedCrunch", "Goal",
               ""])
    for index, (label, unit) in enumerate((("First mapped window", "ms"),
                                           ("Resident memory after 2 s idle", "MB"))):
        peer_cells = [fmt_spread(spread(p[index]), unit) if p else MISSING
                      for p in (crunch, qalculate)]
        if ours and crunch:
            r = statistics.median(ours[index]) / statistics.median(crunch[index])
            ok = r < 0.5
            goals.append((f"{label}: under half of SpeedCrunch's", f"{r:.2f}×", ok))
            t.add(label, fmt_spread(spread(ours[index]), unit), *peer_cells, f"{r:.2f}", "< 0.5",
                  verdict(ok))
        else:
            goals.append((f"{label}: under half of SpeedCrunch's", "not measured", False))
            t.add(label, "not built", *peer_cells, MISSING, "< 0.5", "not measured")
    w(t.text() + "\n")

    # ---- Allocations -----------------------------------------------------
    w("## 6. Heap allocations\n")
    w("The benchmark program counts every `malloc`, `calloc` and `realloc` of the process (operator "
      "`new` included) and gives the count per iteration of each benchmark above, medians over the "
      "repetitions. `parse` allocates nothing; an assignment (`>`) would, by design, and none is "
      "timed here.\n")
    t = Table(["Benchmark", "Allocations per iteration"])
    for name in ("Corpus/tallywick", "Corpus/muparser", "Plot/tallywick/x^2", "Plot/muparser/x^2",
                 "Plot/tallywick/sin(x)*x", "Plot/muparser/sin(x)*x", "Keys/algebraic", "Keys/rpn"):
        if engine.get(name, {}).get("allocs"):
            t.add(f"`{name}`", f"{statistics.median(engine[name]['allocs']):.2f}")
    w(t.text() + "\n")

    # ---- As a user feels it ---------------------------------------------
    sys.path.insert(0, str(Path(__file__).parent))
    import report_desktop
    out.extend(report_desktop.section(results, gui, Table, goals))

    # ---- Goals -----------------------------------------------------------
    w("## Goals\n")
    t = Table(["Goal", "Measured", ""])
    for goal, figure, ok in goals:
        t.add(goal, figure, verdict(ok))
    w(t.text() + "\n")

    w((Path(__file__).parent / "NOTES.md").read_text().rstrip() + "\n")
    output.write_text("\n".join(out))


if __name__ == "__main__":
    main()
