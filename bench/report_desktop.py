"""The section of BENCHMARKS.md on the desktop as its user feels it, from the
results of bench/desktop.sh, bench/gui.sh and build-bench/bench/desktop_bench
(desktop.json). Used by bench/report.py."""

import json
import statistics

MISSING = "—"


def _spread_ms(values):
    if not values:
        return MISSING
    return f"**{statistics.median(values):.2f} ms** ({min(values):.2f} … {max(values):.2f})"


def _numbers(fields):
    out = []
    for f in fields:
        try:
            out.append(float(f))
        except ValueError:
            pass
    return out


def _tsv(path):
    rows = {}
    if path.exists():
        for line in path.read_text().splitlines():
            if line.strip():
                name, *fields = line.split("\t")
                rows[name] = fields
    return rows


def _bench_json(path):
    """name -> list of CPU times in µs, and of wall times, per repetition."""
    runs = {}
    if not path.exists():
        return runs
    scale = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/iterations:")[0]
        entry = runs.setdefault(name, {"cpu": [], "real": []})
        entry["cpu"].append(b["cpu_time"] * scale[b.get("time_unit", "ns")])
        entry["real"].append(b["real_time"] * scale[b.get("time_unit", "ns")])
    return runs


def _us(values):
    if not values:
        return MISSING
    return f"**{statistics.median(values):.1f} µs** ({min(values):.1f} … {max(values):.1f})"


def _verdict(ok):
    return "met" if ok else "**missed**"


def _ratio(a, b):
    return statistics.median(a) / statistics.median(b) if a and b else None


def section(results, gui, table, goals):
    """Lines of markdown; appends (goal, figure, met) to goals. table is
    report.py's Table class; gui its rows of gui.tsv."""
    out = []
    w = out.append
    w("## 7. As a user feels it (`bench/desktop.sh`, `bench/gui.sh`, `desktop_bench`)\n")
    w("Under Xvfb (1280×800) with openbox, an xterm open, every program from empty settings in a "
      "scratch home, no session bus. Each figure comes with its floor or peers from the same run; "
      "the programs take turns (`ROUNDS`, default 3), and a figure's ratio is formed from two "
      "medians. The floors are small programs of this repository: `bench/hotkey_floor` (Xlib: "
      "grabs Ctrl+Escape, asks the window manager to activate its dock window, and the previous "
      "window on the next press), `bench/floor_line_edit` (Qt Widgets: one `QLineEdit`), "
      "`bench/floor_frameless` (Qt Widgets: one frameless window) and a `QPainter` polyline.\n")

    # ---- hot key --------------------------------------------------------
    hot = {k: _numbers(v) for k, v in _tsv(results / "hotkey.tsv").items()}
    w("### Hot key to keyboard, and back\n")
    w("`bench/hotkey_latency`: with the xterm active, an XTest press of Ctrl+Escape; the clock "
      "stops at the `PropertyNotify` of `_NET_ACTIVE_WINDOW` naming the program's window (openbox "
      "sets it when it has given that window the focus). Back: the hot key again, until the xterm "
      "is active again. One unreported warm-up run per turn.\n")
    t = table(["Way", "Tallywick", "Floor (Xlib)", "Ratio", "Goal", ""])
    for way, label in (("to", "To the strip"), ("back", "Back to the xterm")):
        ours, floor = hot.get(f"tallywick.{way}", []), hot.get(f"floor.{way}", [])
        r = _ratio(ours, floor)
        ok = r is not None and r <= 1.5
        goals.append((f"Hot key {label.lower()} within 1.5× the Xlib floor",
                      f"{r:.2f}×" if r else "not measured", ok))
        t.add(label, _spread_ms(ours), _spread_ms(floor), f"{r:.2f}" if r else MISSING, "≤ 1.5",
              _verdict(ok))
    w(t.text() + "\n")

    # ---- key to pixel ---------------------------------------------------
    pix = {k: _numbers(v) for k, v in _tsv(results / "pixel.tsv").items()}
    w("### Key to pixel\n")
    w("`bench/key_pixel`: the program's window activated, keys pressed through XTest (`1` and "
      "BackSpace by turns); the clock runs from the press to the first XDamage notification on the "
      "window. Before each key the window has been quiet for 150 ms; two unreported keys first.\n")
    t = table(["Program", "Key to pixel", "Ratio to the Qt floor"])
    floor = pix.get("floor", [])
    for name, label in (("tallywick", "Tallywick (the strip)"), ("floor", "Floor: Qt QLineEdit"),
                        ("speedcrunch", "SpeedCrunch"), ("qalculate-gtk", "qalculate-gtk")):
        r = _ratio(pix.get(name, []), floor)
        t.add(label, _spread_ms(pix.get(name, [])), f"{r:.2f}" if r else MISSING)
    w(t.text() + "\n")
    ours = pix.get("tallywick", [])
    r = _ratio(ours, floor)
    goals.append(("Key to pixel within 1.2× the Qt floor", f"{r:.2f}×" if r else "not measured",
                  r is not None and r <= 1.2))
    for peer, label in (("speedcrunch", "SpeedCrunch"), ("qalculate-gtk", "qalculate-gtk")):
        rp = _ratio(ours, pix.get(peer, []))
        goals.append((f"Key to pixel below {label}", f"{rp:.2f}×" if rp else "not measured",
                      rp is not None and rp < 1))

    # ---- start-up -------------------------------------------------------
    def gui_runs(name):
        fields = gui.get(name)
        if not fields or fields[0] == "not built":
            return None
        pairs = [f.split() for f in fields]
        return [float(p[0]) for p in pairs], [float(p[1]) / 1024 for p in pairs]

    w("### Start to first strip, and memory, against the floor\n")
    w("From `bench/gui.sh` (section 5): the first `MapNotify`, and `VmRSS` after 2 s idle, of "
      "Tallywick and of `bench/floor_frameless` in the same run.\n")
    ours, floor = gui_runs("tallywick"), gui_runs("floor")
    t = table(["Figure", "Tallywick", "Floor (frameless Qt window)", "Ratio", "Goal", ""])
    for index, (label, limit) in enumerate((("First mapped window", 1.25),
                                            ("Resident memory after 2 s idle", 1.2))):
        unit = "ms" if index == 0 else "MB"
        cells = [MISSING, MISSING]
        r = None
        if ours and floor:
            r = _ratio(ours[index], floor[index])
            cells = [f"**{statistics.median(v[index]):.1f} {unit}** ({min(v[index]):.1f} … "
                     f"{max(v[index]):.1f})" for v in (ours, floor)]
        ok = r is not None and r <= limit
        goals.append((f"{label} within {limit}× the Qt floor", f"{r:.2f}×" if r else "not measured",
                      ok))
        t.add(label, *cells, f"{r:.2f}" if r else MISSING, f"≤ {limit}", _verdict(ok))
    w(t.text() + "\n")

    memory = [results / f"startup_memory.{n}.txt" for n in ("tallywick", "floor")]
    if all(p.exists() for p in memory):
        w("Where the memory over the floor sits (`bench/startup_profile.sh`: resident kilobytes by "
          "mapping after 2 s idle, the largest first; Tallywick left, the floor right):\n")
        left, right = (p.read_text().splitlines() for p in memory)
        rows = [f"{a:<44} | {b}" for a, b in zip(left, right)]
        w("```\n" + "\n".join(rows) + "\n```\n")

    # ---- idle -----------------------------------------------------------
    idle = _tsv(results / "idle.tsv")
    w("### Idle cost\n")
    w("All five programs started together and left alone; after 5 s, CPU time (`utime + stime` of "
      "`/proc/PID/stat`) and context switches (voluntary and involuntary, summed over "
      "`/proc/PID/task/*/status`) over the next `IDLE_SECONDS` (default 60), and `perf stat -e "
      "task-clock,context-switches -p PID` over the same span. Wake-ups per second and the CPU "
      "comparison use perf's figures where perf could watch (`/proc`'s CPU time counts in 10-ms "
      "ticks, and its sum of switches loses a thread that ends in between).\n")
    t = table(["Program", "Seconds", "CPU (/proc)", "Context switches (/proc)",
               "perf task-clock", "perf context switches", "Switches per second"])
    figures = {}
    for name, label in (("tallywick", "Tallywick"), ("speedcrunch", "SpeedCrunch"),
                        ("qalculate-gtk", "qalculate-gtk"), ("floor", "Floor: frameless Qt window"),
                        ("floor_timer", "Floor: the same with a 0.5-s timer")):
        f = idle.get(name)
        if not f:
            t.add(label, *([MISSING] * 6))
            continue
        seconds, cpu, switches, perf_ms, perf_cs = f[0], f[1], f[2], f[3], f[4]
        # perf counts every switch of the span; the sum over /proc drops a
        # thread that ended in between (it can even come out negative).
        try:
            per_second = int(perf_cs) / float(seconds)
        except ValueError:
            per_second = int(switches) / float(seconds)
        try:
            cpu_figure = float(perf_ms)
        except ValueError:
            cpu_figure = float(cpu)
        figures[name] = (per_second, cpu_figure)
        t.add(label, seconds, f"{cpu} ms", switches,
              f"{perf_ms} ms" if perf_ms != "-" else MISSING, perf_cs if perf_cs != "-" else MISSING,
              f"{per_second:.2f}")
    w(t.text() + "\n")
    if "tallywick" in figures:
        per_second, cpu = figures["tallywick"]
        goals.append(("Idle: at most 2.1 wake-ups per second", f"{per_second:.2f}/s",
                      per_second <= 2.1))
        peers = [figures[p][1] for p in ("speedcrunch", "qalculate-gtk") if p in figures]
        ok = len(peers) == 2 and all(cpu < p for p in peers)
        goals.append(("Idle: less CPU than SpeedCrunch and qalculate-gtk",
                      f"{cpu:.2f} ms against {', '.join(f'{p:.2f}' for p in peers)} ms", ok))
    else:
        goals.append(("Idle cost measured", "not measured", False))

    # ---- long day -------------------------------------------------------
    w("### A long day\n")
    w("`bench/long_day`: the whole desktop program offscreen, the tape window open; the corpus's "
      "command lines typed at the strip in turn, one key event each, then Return and one turn of "
      "the event loop; the tape keeps every line. Time per command over the 1,000 commands ending "
      "at each checkpoint; heap in use from `mallinfo2`.\n")
    rows = []
    path = results / "longday.tsv"
    if path.exists():
        lines = path.read_text().splitlines()
        for line in lines[1:]:
            if line.strip():
                rows.append([float(x) for x in line.split("\t")])
    t = table(["Commands", "Median per command", "Mean", "90th percentile", "Ratio of medians to "
               "the first", "RSS", "Heap in use", "Tape text (UTF-16)"])
    for row in rows:
        n, median, mean, p90, rss, heap, tape = row
        t.add(f"{int(n):,}", f"{median / 1000:.2f} ms", f"{mean / 1000:.2f} ms",
              f"{p90 / 1000:.2f} ms", f"{median / rows[0][1]:.2f}", f"{rss / 1024:.1f} MB",
              f"{heap / 1024:.1f} MB", f"{tape / 1048576:.2f} MB")
    w(t.text() + "\n")
    if len(rows) >= 2:
        worst = max(r[1] / rows[0][1] for r in rows[1:])
        goals.append(("Long day: time per command within 1.5× of the first 1,000",
                      f"{worst:.2f}× at worst", worst <= 1.5))
        first, last = rows[0], rows[-1]
        commands = last[0] - first[0]
        heap_per = (last[5] - first[5]) * 1024 / commands
        rss_per = (last[4] - first[4]) * 1024 / commands
        tape_per = (last[6] - first[6]) / commands
        w(f"From {int(first[0]):,} to {int(last[0]):,} commands the heap in use grew by "
          f"{heap_per:.0f} bytes per command and the resident memory by {rss_per:.0f}, while the "
          f"tape's text grew by {tape_per:.0f} bytes per command in UTF-16. `mallinfo2` leaves out "
          "the blocks the C library maps on their own, and the tape's text is one once it is "
          "large: the resident figure holds it.\n")
        # What the user keeps is the tape's text (the variables of a corpus
        # line are few and rebound). Met when neither figure grows by more
        # than twice the text: its copy, the line index and the room each
        # buffer keeps to grow.
        worst_per = max(heap_per, rss_per)
        goals.append(("Long day: memory grows only with what the user keeps (at most twice the "
                      "tape's text per command)",
                      f"{heap_per:.0f} B heap, {rss_per:.0f} B resident per command for "
                      f"{tape_per:.0f} B of tape text ({worst_per / tape_per:.1f}×)",
                      worst_per <= 2 * tape_per))
    else:
        goals.append(("Long day measured", "not measured", False))

    # ---- tape and plot --------------------------------------------------
    bench = _bench_json(results / "desktop.json")
    w("### The tape's appending, and the plot's drawing (`desktop_bench`)\n")
    w("Offscreen, CPU time, medians over the repetitions. Tape: one command's two lines appended "
      "and the insertion point moved down, then one turn of the event loop with the tape window "
      "shown, 1,000 times from a tape of the given length. Plot: the plot view rendered into a "
      "240×180 image (`QWidget::render`), its 122 strokes against the floor's one `QPainter` "
      "polyline of the same 121 samples, same pen and antialiasing; re-draw: sampling «sin(x)*x» "
      "for new bounds, then the drawing.\n")
    t = table(["Figure", "Tallywick", "Floor / first", "Ratio", "Goal", ""])
    first = bench.get("Tape/append/1000", {}).get("cpu", [])
    for lines in (10000, 100000):
        ours = bench.get(f"Tape/append/{lines}", {}).get("cpu", [])
        r = _ratio(ours, first)
        t.add(f"Tape: append at {lines:,} lines (against 1,000)", _us(ours), _us(first),
              f"{r:.2f}" if r else MISSING, "(see the long day)", "")
    for kind in ("draw", "redraw"):
        ours = bench.get(f"Plot/{kind}/tallywick", {}).get("cpu", [])
        floor = bench.get(f"Plot/{kind}/floor", {}).get("cpu", [])
        r = _ratio(ours, floor)
        if kind == "draw":
            ok = r is not None and r <= 1.5
            goals.append(("Plot drawing within 1.5× one QPainter polyline",
                          f"{r:.2f}×" if r else "not measured", ok))
            t.add("Plot: 122 strokes", _us(ours), _us(floor), f"{r:.2f}" if r else MISSING, "≤ 1.5",
                  _verdict(ok))
            # The floor draws neither the axes nor the labels: the same
            # lines on both sides show what the program's own way costs.
            ours = bench.get("Plot/draw/tallywick_unlabelled", {}).get("cpu", [])
            floor = bench.get("Plot/draw/floor_with_axes", {}).get("cpu", [])
            r = _ratio(ours, floor)
            t.add("Plot: the same lines (no labels; the floor with the two axes)", _us(ours),
                  _us(floor), f"{r:.2f}" if r else MISSING, "(none)", "")
        else:
            t.add("Plot: sample + draw (bounds change)", _us(ours), _us(floor),
                  f"{r:.2f}" if r else MISSING, "(none)", "")
    w(t.text() + "\n")
    return out
