#!/usr/bin/env python3
"""Start-up of the shell against a bare GTK window with one web view (the floor) and against
Chromium in app mode, the browser a till owner would otherwise open the panel in.

Every program loads the test site's panel page over https inside the test namespace under
Xvfb. A run's time is from just before exec to the moment the page's first report reaches the
site (the page reports on its load event). Its memory is read once the page has reported: the
peak resident size (VmHWM) of the program's own process, the UI process, and the sum of the
peaks of it and every process under it. Runs alternate between the programs, each round
starting with the next one, so drift on a shared machine hits all of them alike.

The shell runs with sign-in sharing off, like the floor and Chromium, which have nothing of the
kind. A fourth program in the rotation is the shell in its default configuration: sharing on,
an unlocked keyring that holds no shared record, so the start-up hand-off asks the secret store
before the main window opens; its figure shows what that lookup costs.

    startup_bench.py --shell BIN --floor BIN [--chromium BIN] [--runs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/fixtures"))
import harness  # noqa: E402

PAGE = "https://app.tovel.example/app/pos?standalone=1&sv=1.0.0.12"
# The same environment for every program: the switches the shell would otherwise set itself.
ENV = {"LANG": "C", "LC_ALL": None, "LANGUAGE": None,
       "WEBKIT_DISABLE_DMABUF_RENDERER": "1", "WEBKIT_DISABLE_COMPOSITING_MODE": "1"}
SHARING_OFF = {"TOVEL_SHARED_SIGNIN": "0"}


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
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Chromium:
    """Chromium in app mode with a profile of its own for this benchmark. Its certificate
    checks stay on: the test authority goes into the NSS database of a home folder that only
    Chromium is given, since Chromium does not read the system's bundle."""

    def __init__(self, binary, ca_path):
        self.binary = binary
        self.home = tempfile.mkdtemp(prefix="tovel-bench-chromium-")
        nssdb = "sql:" + os.path.join(self.home, ".pki", "nssdb")
        os.makedirs(nssdb[len("sql:"):])
        for args in (["-N", "--empty-password"], ["-A", "-n", "test authority", "-t", "C,,", "-i", ca_path]):
            subprocess.run(["certutil", "-d", nssdb, *args], check=True, stdout=subprocess.DEVNULL)

    def argv(self):
        argv = [self.binary, f"--app={PAGE}", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                f"--user-data-dir={os.path.join(self.home, 'profile')}"]
        # Chromium refuses to start as root inside its sandbox; nobody else needs this.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            argv.append("--no-sandbox")
        return argv

    def env(self):
        return {"HOME": self.home}

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)


def one_run(env, argv, extra_env, name):
    mark = env.site.mark()["reports"]
    started = time.time()
    proc = env.run(argv, env={**ENV, **extra_env}, name=name)
    report = env.site.wait_for_report(lambda r: r["body"]["kind"] == "panel", 60, mark, f"{name}'s page report")
    elapsed = report["t"] - started
    time.sleep(1.0)  # let the engine settle before reading the peaks
    ui = peak_rss_kib(proc.pid)
    total = sum(peak_rss_kib(p) for p in descendants(proc.pid))
    proc.kill()
    return elapsed, ui, total


def spread(values, scale, unit):
    return f"{min(values) * scale:.0f}-{max(values) * scale:.0f} {unit}"


def round_ratios(results, other):
    """The spread of the shell's time over the other program's, round by round."""
    ratios = [mine[0] / theirs[0] for mine, theirs in zip(results["shell"], results[other])]
    return f"rounds {min(ratios):.2f}-{max(ratios):.2f}"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--shell", required=True)
    p.add_argument("--floor", required=True)
    p.add_argument("--chromium", default=shutil.which("chromium"))
    p.add_argument("--runs", type=int, default=9)
    args = p.parse_args()
    if not args.chromium:
        sys.exit("no chromium on PATH: install Debian's chromium package or pass --chromium")

    with harness.Environment(keyring=True) as env:
        chromium = Chromium(args.chromium, env.net.ca_path)
        try:
            programs = {
                "floor": ([args.floor, PAGE], {}),
                "shell": ([args.shell], SHARING_OFF),
                "chromium": (chromium.argv(), chromium.env()),
                "shell, default": ([args.shell], {}),
            }
            results = {name: [] for name in programs}
            # One untimed run of each warms the page cache of the libraries and the profiles.
            for name, (argv, extra) in programs.items():
                one_run(env, argv, extra, name)
            names = list(programs)
            for round_index in range(args.runs):
                # Each round starts with another program, so that none always follows the same one.
                shift = round_index % len(names)
                for name in names[shift:] + names[:shift]:
                    argv, extra = programs[name]
                    results[name].append(one_run(env, argv, extra, name))
        finally:
            chromium.close()

    print(f"start-up, exec to the panel page's first report, median of {args.runs} alternating runs")
    med = {}
    for name, runs in results.items():
        times, ui, total = ([r[i] for r in runs] for i in range(3))
        med[name] = (statistics.median(times), statistics.median(ui), statistics.median(total))
        print(f"  {name:14} {med[name][0] * 1000:5.0f} ms ({spread(times, 1000, 'ms')})   "
              f"peak RSS: UI process {med[name][1] / 1024:5.1f} MiB, all processes {med[name][2] / 1024:5.1f} MiB")
    shell, floor, chromium_med = med["shell"], med["floor"], med["chromium"]
    print(f"  shell/floor:    time {shell[0] / floor[0]:.3f} x (goal <= 0.95; {round_ratios(results, 'floor')}), "
          f"UI memory {shell[1] / floor[1]:.3f} x (goal <= 1.05), all memory {shell[2] / floor[2]:.3f} x")
    print(f"  shell/chromium: time {shell[0] / chromium_med[0]:.3f} x (goal <= 1.00, aim 0.90; "
          f"{round_ratios(results, 'chromium')})")
    default = med["shell, default"]
    print(f"  default configuration (sharing on, unlocked keyring, no record): "
          f"{(default[0] - shell[0]) * 1000:+.0f} ms against sharing off ({default[0] / shell[0]:.3f} x)")


if __name__ == "__main__":
    main()
