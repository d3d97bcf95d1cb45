"""Site handler for the sign-in end-to-end tests: the site's hand-off page.

GET /api/sso/session?ticket=T&next=N redeems the one-time ticket that the
sign-in API fixture hands out (its configured "/api/sso/ticket" reply, else its
default) by setting a session cookie, then redirects to N, a path of this site.
A wrong ticket, or a next that is not a same-site path, gets 403. The site's request log records every call with its query.
"""

import json
import os

DEFAULT_TICKET = "ticket-0123456789abcdef"
_config_path = None


def setup(site):
    global _config_path
    _config_path = os.environ.get("TOVEL_SIGNIN_API_CONFIG") or os.path.join(
        os.path.dirname(os.path.abspath(site.certs_dir)), "signin-api.json")


def _valid_ticket():
    try:
        with open(_config_path, "rb") as f:
            reply = json.loads(f.read() or b"{}").get("routes", {}).get("/api/sso/ticket", {})
    except FileNotFoundError:
        reply = {}
    body = reply.get("json")
    return body.get("ticket") if isinstance(body, dict) else DEFAULT_TICKET


def handle(req):
    if req.path != "/api/sso/session":
        return None
    ticket = (req.params.get("ticket") or [""])[0]
    next_path = (req.params.get("next") or [""])[0]
    if ticket != _valid_ticket() or not next_path.startswith("/") or next_path.startswith("//"):
        return 403, {"Content-Type": "text/plain"}, "hand-off refused\n"
    return 302, {"Location": next_path, "Set-Cookie": "session=handed-off; Path=/; Secure"}, b""
