"""Shared support of the sign-in end-to-end tests: the real binary in the test
namespace and under Xvfb, gnome-keyring on the private bus, and the test site
with the sign-in API fixture and the probe page of this folder.

Each test gets its own device sign-in directory (TOVEL_SIGNIN_DIR) and starts
with an empty secret store (the harness resets the keyring between tests).
"""

import contextlib
import itertools
import json
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.abspath(os.environ.get("TOVEL_FIXTURES_DIR") or os.path.join(HERE, "..", "..", "fixtures"))
sys.path.insert(0, FIXTURES)

import harness  # noqa: E402

SERVICE = "example.tovel.signin"
APP = "https://app.tovel.example"
PANEL_URL = APP + "/app/pos?standalone=1&sv=1.0.0.12"
PREFIX = "[tovel-signin] "
WATCHER_LINE = PREFIX + "signed out elsewhere: clearing this app's cookies and showing the sign-in wall\n"

SIGNIN_API = os.path.join(FIXTURES, "signin_api", "handler.py")

# What the sign-in API fixture answers by default.
REFRESHED_ACCESS = "access-from-refresh-0001"
RENEWED_REFRESH = "renewed-refresh-token-0001"
TICKET = "ticket-0123456789abcdef"
SESSION_USER = "user-0001"
SESSION_ACCESS = "access-from-session-0001"
SESSION_REFRESH = "session-refresh-token-0001"

USER_ID = "user-4711_x"
REFRESH_TOKEN = "rt-Original/Token+0123456789=="


def record_text(user_id=USER_ID, refresh_token=REFRESH_TOKEN, updated_at=1700000000000):
    return json.dumps({"v": 1, "user_id": user_id, "refresh_token": refresh_token, "updated_at": updated_at},
                      separators=(",", ":"))


_ids = itertools.count(1)


class SigninCase(harness.ShellTestCase):
    keyring = True
    site_handlers = (SIGNIN_API, os.path.join(HERE, "handoff_handler.py"), os.path.join(HERE, "probe_handler.py"))
    site_pages = (os.path.join(HERE, "pages"),)

    def setUp(self):
        super().setUp()
        self.signin_dir = tempfile.mkdtemp(prefix="signin-dir-", dir=self.env.dir)
        self.secrets = [REFRESH_TOKEN, USER_ID, REFRESHED_ACCESS, RENEWED_REFRESH, TICKET, SESSION_USER,
                        SESSION_ACCESS, SESSION_REFRESH]
        self.commands_path = os.path.join(self.env.net.dir, "probe-commands.jsonl")
        self.api_config_path = os.path.join(self.env.net.dir, "signin-api.json")
        self.api_record_path = os.path.join(self.env.net.dir, "signin-api.jsonl")
        self.api_answers({})
        self._api_mark = len(self._api_record())

    # The programs under test.
    def shell_env(self, extra=None):
        env = {"TOVEL_SIGNIN_DIR": self.signin_dir, "LANG": "C.UTF-8"}
        env.update(extra or {})
        return env

    def start_shell(self, args=(), env=None, name="shell"):
        proc = self.run_shell(list(args), env=self.shell_env(env), name=name)
        # Checked when the test ends, so every line the process wrote counts.
        self.addCleanup(lambda: self.assert_no_secrets(proc.stderr()))
        return proc

    def run_cli(self, *args, env=None, timeout=30):
        """(exit code, stdout, stderr) of the binary run to its end."""
        proc = self.start_shell(args, env=env, name="cli")
        code = proc.wait_for_exit(timeout)
        return code, proc.stdout(), proc.stderr()

    def assert_no_secrets(self, text):
        """No token, ticket or user id of this test appears in the text."""
        for secret in self.secrets:
            self.assertNotIn(secret, text, "a token, ticket or user id reached standard error")

    # The secret store, through an independent client.
    def _secret_tool(self, args, stdin=None):
        return subprocess.run(self.env.net.exec_argv(["secret-tool", *args]), input=stdin, text=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env.env(), timeout=30)

    def store_record(self, text):
        r = self._secret_tool(["store", "--label=shared record (test)", "service", SERVICE, "username", "shared",
                               "target", "default"], stdin=text)
        self.assertEqual(r.returncode, 0, r.stderr)

    def stored_record(self):
        """The entry's text, or None when there is none."""
        r = self._secret_tool(["lookup", "service", SERVICE, "username", "shared"])
        return r.stdout if r.returncode == 0 else None

    def stored_json(self):
        text = self.stored_record()
        return None if text is None else json.loads(text)

    # The sign-in API fixture on the test site.
    def api_answers(self, routes):
        """How the API answers from now on: {path: {"status", "json", "body", ...}}."""
        tmp = self.api_config_path + ".tmp"
        with open(tmp, "w") as f:
            json.dump({"routes": routes}, f)
        os.replace(tmp, self.api_config_path)

    def _api_record(self):
        try:
            with open(self.api_record_path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        return [json.loads(line) for line in data.split(b"\n")[:-1] if line.strip()]

    def api_calls(self, path=None):
        """The calls the API received during this test, optionally of one path."""
        return [c for c in self._api_record()[self._api_mark:] if path is None or c["path"] == path]

    def page_requests(self):
        """Requests of the web view (the sign-in client's carry its own user agent)."""
        return [r for r in self.requests()
                if not r["headers"].get("user-agent", "").startswith("TovelDesktop-Signin/")
                and r["path"] not in ("/__probe/next", "/__report")]

    # The device sign-in directory.
    def marker(self):
        try:
            with open(os.path.join(self.signin_dir, "signed-out-at")) as f:
                return int(f.read())
        except FileNotFoundError:
            return None

    def write_marker(self, value):
        with open(os.path.join(self.signin_dir, "signed-out-at"), "w") as f:
            f.write(f"{value}\n")

    @contextlib.contextmanager
    def device_lock_held(self):
        """Another application holding the device lock: a fresh lock file that
        stays until the block ends (well under the 20 s after which it would
        count as abandoned)."""
        path = os.path.join(self.signin_dir, "device.lock")
        with open(path, "x") as f:
            f.write("1\n")
        try:
            yield
        finally:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(path)

    # The probe page (pages/app/pos).
    def queue(self, op, who="main", **fields):
        command = {"id": next(_ids), "who": who, "op": op, **fields}
        with open(self.commands_path, "a") as f:
            f.write(json.dumps(command) + "\n")
        return command["id"]

    def probe(self, op, who="main", timeout=30, **fields):
        """Queue a command for the probe page and wait for its outcome."""
        ident = self.queue(op, who, **fields)
        report = self.wait_for_report(lambda r: r["body"].get("kind") == "result" and r["body"]["data"]["id"] == ident,
                                      timeout, f"the probe's result of {op} {fields}")
        return report["body"]["data"]

    def invoke(self, cmd, args=None, who="main", timeout=30):
        return self.probe("invoke", who, timeout, cmd=cmd, args=args or {})

    def wait_for_probe(self, after_t=0, who="main", timeout=30, what="a probe page load"):
        return self.wait_for_report(lambda r: r["body"].get("kind") == "probe-ready" and r["t"] > after_t
                                    and r["body"]["data"]["who"] == who, timeout, what)

    def probe_loads(self):
        return [r for r in self.reports() if r["body"].get("kind") == "probe-ready"]

    def window_control(self):
        """A running x11_control.py on the test display (ended with the test)."""
        proc = subprocess.Popen(self.env.net.exec_argv([sys.executable, os.path.join(HERE, "x11_control.py")]),
                                env=self.env.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                start_new_session=True)
        self.addCleanup(harness.lifecycle.stop_process, proc)

        def send(command):
            proc.stdin.write(command + "\n")
            proc.stdin.flush()
            answer = harness.lifecycle.read_line(proc.stdout, 20, f"the window control to {command}")
            self.assertEqual(answer.strip(), "ok", f"window control: {command}")
        return send

    def api_requests(self, path):
        return [r for r in self.requests() if r["path"] == path]


def lines(text):
    return re.findall(r"[^\n]*\n", text)


def signin_lines(text):
    return [line for line in lines(text) if line.startswith(PREFIX)]
