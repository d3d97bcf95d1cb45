"""Site handlers of the IPC tests.

/ipc/slow.html?release=PATH holds its answer until PATH exists (bounded), so that the page that
navigates there stays in the middle of the navigation for as long as the test needs."""

import os
import time

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "site", "pages")


def handle(req):
    if req.path != "/ipc/slow.html":
        return None
    release = req.params.get("release", [""])[0]
    deadline = time.monotonic() + 60
    while release and not os.path.exists(release) and time.monotonic() < deadline and not req.stopping.is_set():
        time.sleep(0.02)  # waits for the test's release file
    with open(os.path.join(PAGES, "ipc", "calls.html"), "rb") as f:
        return 200, {"Content-Type": "text/html; charset=utf-8"}, f.read()
