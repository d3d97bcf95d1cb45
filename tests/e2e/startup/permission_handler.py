"""Site handler of the permission race: /perm/start.html?release=PATH is the shell's start
address. Its first load sends the window on to the racing page on another host; every later
load (the shell's own, after the racing page signed the device out) holds its answer until PATH
exists (bounded), so that the racing page stays in the window while the shell loads the start
address."""

import os
import threading
import time

_lock = threading.Lock()
_seen = set()


def handle(req):
    if req.path != "/perm/start.html":
        return None
    release = req.params.get("release", [""])[0]
    with _lock:
        first = release not in _seen
        _seen.add(release)
    if first:
        to = "https://www.tovel.example/perm/race.html"
        return 200, {"Content-Type": "text/html; charset=utf-8"}, f'<!doctype html><script>location.replace("{to}");</script>'
    deadline = time.monotonic() + 60
    while release and not os.path.exists(release) and time.monotonic() < deadline and not req.stopping.is_set():
        time.sleep(0.02)  # waits for the test's release file
    return 200, {"Content-Type": "text/html; charset=utf-8"}, (
        '<!doctype html><script src="/__fixture/report.js"></script>'
        '<script>tlReport("perm-arrived", {});</script>')
