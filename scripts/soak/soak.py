"""The soak and fault run: every scenario against a fresh client and server, one table, and in
the short form a failing status when a bound is broken."""

import argparse
import os
import sys
import time

import disk_scenarios
import scenarios
from result import Bounds, Result, failures, print_table
from stage import Stage

SHORT = dict(drops=10, flood=20000, flood_kept=2000, hostile=5, slow_ms=1000, slow_seconds=2,
             frozen_seconds=2, stalled_seconds=2, files=200, files_seconds=3, kills=3,
             signals=4, disk_rounds=4, log_calls=2000, half_open_seconds=2)
LONG = dict(drops=300, flood=500000, flood_kept=20000, hostile=200, slow_ms=3000,
            slow_seconds=30, frozen_seconds=30, stalled_seconds=10, files=300,
            files_seconds=60, kills=50, signals=50, disk_rounds=40, log_calls=50000,
            half_open_seconds=150)

# Scenarios on one stage each (name, function, logging level, client type).
STAGED = [
    ("drops and reconnects", scenarios.drops),
    ("event flood", scenarios.flood),
    ("hostile frames", scenarios.hostile),
    ("slow server", scenarios.slow_server),
    ("frozen server", scenarios.frozen_server),
    ("command files", scenarios.command_files),
    ("kill -9 of the server", scenarios.kill_server),
    ("half-open connection", disk_scenarios.half_open),
]
# Scenarios that build their own stage.
OWN = [scenarios.stalled_connect, scenarios.signals_mid_pop, disk_scenarios.full_disk,
       disk_scenarios.log_held_open]


def run_staged(build, name, function, size):
    with Stage(build, name) as stage:
        function(stage, size)
        if stage.result.term_seconds is None and stage.client.alive():
            stage.end()
        return stage.result


def guarded(name, run):
    """A scenario that breaks is reported as broken, and the others still run."""
    try:
        return run()
    except Exception as error:
        result = Result(name)
        result.skipped = f"broke: {error!r}"
        return result


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="build folder (dev, asan, tsan, release)")
    parser.add_argument("--short", action="store_true", help="the short form, with its bounds")
    parser.add_argument("--only", help="run the scenarios whose name holds this text")
    parser.add_argument("--peak-mb", type=float, default=48.0,
                        help="short form: bound for the resident memory at peak")
    parser.add_argument("--term-seconds", type=float, default=5.0,
                        help="short form: bound for the end after SIGTERM")
    options = parser.parse_args()
    size = SHORT if options.short else LONG
    build = os.path.abspath(options.build)

    results = []
    begun = time.monotonic()
    for name, function in STAGED:
        if not options.only or options.only in name:
            results.append(guarded(name, lambda: run_staged(build, name, function, size)))
    for function in OWN:
        name = function.__name__.replace("_", " ")
        if not options.only or options.only in name:
            results.append(guarded(name, lambda: function(build, size)))
    print_table(results)
    print(f"soak: {time.monotonic() - begun:.0f} s, build {build}")
    if not options.short:
        return 0
    broken = failures(results, Bounds(options.peak_mb, options.term_seconds))
    broken += [f"{r.name}: {r.skipped}" for r in results if r.skipped.startswith("broke")]
    for text in broken:
        print("soak bound broken: " + text, file=sys.stderr)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
