#!/usr/bin/env python3
"""Start-up of the shell against a bare GTK window with one web view (the floor).

Both programs load the test site's panel page inside the test namespace under Xvfb. A run's
time is from just before exec to the moment the page's first report reaches the site (the
page reports on its load event); its memory is the sum of the peak resident sizes (VmHWM) of
the program and every process under it, read once the page has reported. Runs alternate
between the two programs, so drift on a shared machine hits both alike.

    startup_bench.py --shell BIN --floor BIN [--runs N]
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/fixtures"))
import harness  # noqa: E402

PAGE = "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12"
# The same environment for both: the switches the shell would otherwise set itself.
ENV = {"LANG": "C", "LC_ALL": None, "LANGUAGE": None,
       "WEBKIT_DISABLE_DMABUF_RENDERER": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "1"}


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def peak_rss_kib(pid):
    total = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_run(env, argv, name):
    mark = env.site.mark()["reports"]
    started = time.time()
    proc = env.run(argv, env=ENV, name=name)
    report = env.site.wait_for_report(lambda r: r["body"]["kind"] == "panel", 60, mark, f"{name}'s page report")
    elapsed = report["t"] - started
    time.sleep(1.0)  # let the engine settle before reading the peaks
    memory = peak_rss_kib(proc.pid)
    proc.kill()
    return elapsed, memory


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--shell", required=True)
    p.add_argument("--floor", required=True)
    p.add_argument("--runs", type=int, default=7)
    args = p.parse_args()
    results = {"shell": ([], []), "floor": ([], [])}
    with harness.Environment() as env:
        # One untimed run of each warms the page cache of the libraries.
        one_run(env, [args.floor, PAGE], "floor")
        one_run(env, [args.shell], "shell")
        for _ in range(args.runs):
            for name, argv in (("floor", [args.floor, PAGE]), ("shell", [args.shell])):
                t, m = one_run(env, argv, name)
                results[name][0].append(t)
                results[name][1].append(m)
    print(f"start-up, exec to the page's first report, median of {args.runs} alternating runs")
    med = {n: (statistics.median(r[0]), statistics.median(r[1])) for n, r in results.items()}
    for name in ("floor", "shell"):
        times = ", ".join(f"{t * 1000:.0f}" for t in results[name][0])
        print(f"  {name:5}: {med[name][0] * 1000:6.0f} ms   peak RSS {med[name][1] / 1024:6.1f} MiB   (runs: {times} ms)")
    print(f"  shell/floor: time {med['shell'][0] / med['floor'][0]:.3f} x (goal <= 1.10), "
          f"memory {med['shell'][1] / med['floor'][1]:.3f} x (goal <= 1.05)")


if __name__ == "__main__":
    main()
