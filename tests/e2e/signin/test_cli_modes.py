#!/usr/bin/env python3
"""The two command-line sign-in modes of the real binary: exact line, stream
and exit code for every reachable outcome, against gnome-keyring on the
private bus and the test site."""

import time
import unittest

import signin_e2e
from signin_e2e import PANEL_URL, REFRESH_TOKEN, SigninCase, record_text

STATE_IN = "shared sign-in: signed in\n"
STATE_OUT = "shared sign-in: signed out\n"
REMOVED = "shared sign-in: signed out (record removed)\n"
NO_RECORD = "shared sign-in: signed out (no record)\n"
NO_SECRET_SERVICE = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}


class StateMode(SigninCase):
    def test_state_lines(self):
        cases = [
            ("valid record", record_text(), {}, STATE_IN),
            ("valid record, sharing off", record_text(), {"TOVEL_SHARED_SIGNIN": "0"}, STATE_IN),
            ("no record", None, {}, STATE_OUT),
            ("record that does not validate", record_text(refresh_token="short"), {}, STATE_OUT),
            ("store unreachable", record_text(), NO_SECRET_SERVICE, STATE_OUT),
        ]
        for name, stored, env, line in cases:
            with self.subTest(name):
                self.env.keyring.reset()
                if stored is not None:
                    self.store_record(stored)
                self.assertEqual(self.run_cli("--tovel-signin-state", env=env), (0, line, ""))
                # A query changes nothing: no lock, no marker, no request to the site.
                self.assertEqual(self.stored_record(), stored)
                self.assertIsNone(self.marker())
        self.assertEqual(self.requests(), [])

    def test_state_wins_over_signout_in_either_order(self):
        self.store_record(record_text())
        for args in (["--tovel-signout", "--tovel-signin-state"], ["--tovel-signin-state", "--tovel-signout"],
                     [PANEL_URL, "--tovel-signin-state", "--tovel-signin-state"]):
            with self.subTest(args=args):
                self.assertEqual(self.run_cli(*args), (0, STATE_IN, ""))
        self.assertEqual(self.stored_record(), record_text())
        self.assertIsNone(self.marker())
        self.assertEqual(self.requests(), [])


class SignoutMode(SigninCase):
    def test_record_removed_and_site_told(self):
        self.store_record(record_text())
        before = int(time.time() * 1000)
        self.assertEqual(self.run_cli(PANEL_URL, "--tovel-signout"), (0, REMOVED, ""))
        self.assertIsNone(self.stored_record())
        self.assertGreaterEqual(self.marker(), before)
        logout = self.api_requests("/api/auth/logout")
        self.assertEqual(len(logout), 1)
        self.assertEqual(logout[0]["method"], "POST")
        self.assertEqual(logout[0]["body"], '{"everywhere":true,"refreshToken":"%s"}' % REFRESH_TOKEN)

    def test_no_record_still_writes_a_newer_marker(self):
        future = int(time.time() * 1000) + 10 * 60 * 1000
        self.write_marker(future)
        self.assertEqual(self.run_cli("--tovel-signout", "--tovel-signout"), (0, NO_RECORD, ""))
        self.assertEqual(self.marker(), future + 1)
        self.assertEqual(self.requests(), [])

    def test_failures(self):
        cases = [
            ("lock held elsewhere", "busy", {}),
            ("store unreachable", "no-vault", NO_SECRET_SERVICE),
        ]
        for name, word, env in cases:
            with self.subTest(name):
                self.store_record(record_text())
                lock = self.device_lock_held() if word == "busy" else _nothing()
                with lock:
                    started = time.monotonic()
                    result = self.run_cli("--tovel-signout", env=env)
                    elapsed = time.monotonic() - started
                self.assertEqual(result, (2, "", f"shared sign-in: sign-out failed ({word})\n"))
                if word == "busy":
                    self.assertGreaterEqual(elapsed, 2.9, "gave up before the 3 s lock time-out")
                self.assertEqual(self.stored_record(), record_text())
                self.assertIsNone(self.marker())
        self.assertEqual(self.requests(), [])


class NotAFlag(SigninCase):
    """Near misses are not flags: start-up goes on and the window opens."""

    def test_near_misses_start_the_window(self):
        self.store_record(record_text())
        for arg in ("--tovel-signout=1", "--TOVEL-SIGNOUT", "--tovel-signin-state=yes", "--tovel-signou"):
            with self.subTest(arg=arg):
                after = time.time()
                shell = self.start_shell([arg], env={"TOVEL_SHARED_SIGNIN": "0"})
                self.wait_for_probe(after, what=f"the window opened with {arg}")
                self.assertIsNone(shell.returncode)
                self.assertEqual(shell.stdout(), "")
                shell.kill()
                self.assertEqual(self.stored_record(), record_text())
                self.assertIsNone(self.marker())


class _nothing:
    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False


if __name__ == "__main__":
    unittest.main()
