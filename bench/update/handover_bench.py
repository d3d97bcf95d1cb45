#!/usr/bin/env python3
"""Hand-over of an installer from the page: 64 MiB in 1 MiB chunks, base64 over the page
channel into tovel_update_chunk, against the floor: the same chunks through the same channel to
the same command under a key it does not read, so it answers at once with an argument error.
The real shell runs the page (bench/update/pages/) on the test site inside the test namespace
under Xvfb; the page times both in alternating order and reports.

    handover_bench.py --shell BIN [--rounds N] [--chunks MiB]
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/fixtures"))
import harness  # noqa: E402


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--shell", required=True)
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--chunks", type=int, default=64)
    args = p.parse_args()
    tmp = tempfile.mkdtemp(prefix="tovel-bench-handover-")
    try:
        with harness.Environment(pages=[os.path.join(HERE, "pages")]) as env:
            page = (f"https://app.tovel.example/bench-update/handover.html"
                    f"?rounds={args.rounds}&chunks={args.chunks}")
            shell = env.run_shell([page], env={"LANG": "C", "TMPDIR": tmp}, binary=args.shell)
            record = env.site.wait_for_report(lambda r: r["body"]["kind"] in ("bench-handover", "error"),
                                              600, 0, "the benchmark page's report")
            shell.kill()
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    data = record["body"]["data"]
    if record["body"]["kind"] == "error":
        sys.exit(f"the benchmark page failed: {data['message']}")

    size_mib = data["chunks"]
    print(f"installer hand-over, {size_mib} MiB in 1 MiB chunks ({data['chunk_text_bytes']} bytes of base64 each), "
          f"{args.rounds} alternating rounds, {data['events']} progress events seen")
    med = {}
    for name in ("floor", "handover"):
        times = data[name]
        med[name] = statistics.median(times)
        runs = ", ".join(f"{t:.0f}" for t in times)
        print(f"  {name:8}: {med[name]:7.0f} ms  {size_mib / (med[name] / 1000):7.1f} MiB/s   (runs: {runs} ms)")
    print(f"  handover/floor throughput: {med['floor'] / med['handover']:.3f} x (goal >= 0.7)")


if __name__ == "__main__":
    main()
