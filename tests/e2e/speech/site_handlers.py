"""Site handlers of the speech and scope-guard tests.

/app/loop              the test panel of the scope-guard tests (pages/speech/loop.html)
/home                  a launcher entry page (pages/speech/launcher.html); with the query key
                       "sandbox" it comes with a CSP sandbox, so its origin is opaque and session
                       storage throws
/speech/opaque.html    the steps page (pages/speech/steps.html) with a CSP sandbox: a top page
                       whose own origin is "null"
/speech/redirect?to=U  answers 302 to U, so the main window's first page can be elsewhere
"""

import os

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fixtures", "site", "pages", "speech")
SANDBOX = {"Content-Security-Policy": "sandbox allow-scripts"}


def page(name, extra=None):
    with open(os.path.join(PAGES, name), "rb") as f:
        body = f.read()
    return 200, {"Content-Type": "text/html; charset=utf-8", **(extra or {})}, body


def handle(req):
    if req.path == "/app/loop":
        return page("loop.html")
    if req.path == "/home":
        return page("launcher.html", SANDBOX if "sandbox" in req.params else None)
    if req.path == "/speech/opaque.html":
        return page("steps.html", SANDBOX)
    if req.path == "/speech/redirect":
        return 302, {"Location": req.params.get("to", ["/"])[0]}, b""
    return None
