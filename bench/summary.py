#!/usr/bin/env python3
"""The summary table of scripts/bench, from the benchmarks' JSON results.

A benchmark with a goal sets the counters program_<unit> and baseline_<unit>
(the two figures), ratio, and goal_at_most or goal_at_least (the bound the ratio
must keep). Every such benchmark is one row of the table; one with the figures
and the ratio but no goal is a row too, with its goal column empty.

  summary.py RESULTS.json...   prints the table (a missed goal is marked, not an error)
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
    header = ("measure", "program", "baseline", "unit", "ratio", "goal", "")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  " + "  ".join(c.ljust(w) if i == 0 else c.rjust(w)
                               for i, (c, w) in enumerate(zip(r, widths))).rstrip())
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    sys.exit(summary(sys.argv[1:]))
