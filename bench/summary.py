#!/usr/bin/env python3
"""The summary table of scripts/bench, from the benchmarks' JSON results.

A benchmark with a goal sets the counters program_<unit> and baseline_<unit>
(the two figures), ratio, and goal_at_most or goal_at_least (the bound the ratio
must keep). Every such benchmark is one row of the table; one with the figures
and the ratio but no goal is a row too, with its goal column empty.

A document save measured against its raw path (a label ending in "save
against raw") is also a row of a second table, one row per document family;
a family whose benchmark failed stays in it, marked with its error.

  summary.py RESULTS.json...   prints the tables (a missed goal is marked, not an error)
  summary.py --check RESULTS.json   fails if a benchmark reported an error
"""
import json
import sys


def load(path):
    try:
        with open(path) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []


def check(path):
    errors = [b for b in load(path) if b.get("error_occurred")]
    for b in errors:
        print(f"  {b['name']}: {b.get('error_message', '')}", file=sys.stderr)
    return 1 if errors else 0


def figure(value):
    return f"{value:.4g}" if abs(value) < 1e4 else f"{value:,.0f}"


SAVES = " save against raw"


def table(header, rows):
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  " + "  ".join(c.ljust(w) if i in (0, len(r) - 1) else c.rjust(w)
                               for i, (c, w) in enumerate(zip(r, widths))).rstrip())


def saves(paths):
    """One row per document family: its save against its raw path, or its error."""
    rows = []
    for path in paths:
        for b in load(path):
            name = b.get("run_name", b["name"])
            if b.get("error_occurred") and "SaveVersusRaw" in name:
                rows.append((name.split("/")[0], "", "", "", "", "", "FAILED: " + b.get("error_message", "")))
            elif b.get("label", "").endswith(SAVES) and "ratio" in b:
                goal = f">= {b['goal_at_least']:g}" if "goal_at_least" in b else ""
                met = "" if not goal else "met" if b["ratio"] >= b["goal_at_least"] else "MISSED"
                rows.append((b["label"][:-len(SAVES)], figure(b["program_ms"]), figure(b["baseline_ms"]),
                             "ms", f"{b['ratio']:.2f}", goal, met))
    return rows


def summary(paths):
    rows = []
    missed = 0
    for path in paths:
        for b in load(path):
            if b.get("error_occurred") or "ratio" not in b:
                continue
            program = next((k for k in b if k.startswith("program_")), None)
            baseline = next((k for k in b if k.startswith("baseline_")), None)
            if "goal_at_most" in b:
                goal, met = f"<= {b['goal_at_most']:g}", b["ratio"] <= b["goal_at_most"]
            elif "goal_at_least" in b:
                goal, met = f">= {b['goal_at_least']:g}", b["ratio"] >= b["goal_at_least"]
            else:
                goal, met = "", None  # a figure reported beside the others, with no bound
            missed += met is False
            unit = program[len("program_"):] if program else ""
            rows.append((b.get("run_name", b["name"]) + (f" [{b['label']}]" if b.get("label") else ""),
                         figure(b[program]) if program else "", figure(b[baseline]) if baseline else "",
                         unit, f"{b['ratio']:.2f}", goal, "" if met is None else "met" if met else "MISSED"))
    table(("measure", "program", "baseline", "unit", "ratio", "goal", ""), rows)
    families = saves(paths)
    if families:
        print()
        print("Document saves against their equal-work raw paths (ratio: raw time over the save's):")
        table(("document", "save", "raw", "unit", "ratio", "goal", ""), families)
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    sys.exit(summary(sys.argv[1:]))
