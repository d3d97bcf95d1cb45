#!/usr/bin/env python3
"""The start-up hand-off of the real binary: what it logs, what the main window
loads first, and what it leaves in the secret store, for a record and a
working site and for each way the site or the device can fail it."""

import json
import os
import time
import unittest
import urllib.parse

from signin_e2e import (PANEL_URL, PREFIX, REFRESH_TOKEN, REFRESHED_ACCESS, RENEWED_REFRESH, TICKET, USER_ID,
                        SigninCase, record_text, signin_lines)

HANDOFF = PREFIX + "start: shared session \u2192 ticket hand-off\n"


def own_signin(word):
    return PREFIX + f"start: own sign-in ({word})\n"


class StartupHandoff(SigninCase):
    def start_and_wait_for_panel(self, args=(), env=None):
        after = time.time()
        shell = self.start_shell(args, env=env)
        shell.wait_for_output(r"\[tovel-signin\] start: ", timeout=30)
        page = self.wait_for_probe(after, what="the main window's page")
        return shell, page

    def test_shared_session_hands_off_and_renews_the_record(self):
        self.store_record(record_text())
        before = int(time.time() * 1000)
        shell, page = self.start_and_wait_for_panel()

        self.assertEqual(signin_lines(shell.stderr()), [HANDOFF])
        # The window's first load is the site's hand-off address; the site sends it on to the
        # panel, and the page still sees the start address, never the spent ticket.
        first = self.page_requests()[0]
        self.assertEqual(first["path"], "/api/sso/session")
        self.assertEqual(urllib.parse.parse_qs(first["query"]),
                         {"ticket": [TICKET], "next": ["/app/pos?standalone=1&sv=1.0.0.12"]})
        self.assertEqual(first["query"], f"ticket={TICKET}&next=%2Fapp%2Fpos%3Fstandalone%3D1%26sv%3D1.0.0.12")
        self.assertEqual(page["body"]["href"], PANEL_URL)
        self.assertEqual(page["body"]["data"]["panel_url"], PANEL_URL)

        refresh, = self.api_calls("/api/auth/refresh")
        self.assertEqual(refresh["body"], json.dumps({"refreshToken": REFRESH_TOKEN}, separators=(",", ":")))
        self.assertNotIn("authorization", refresh["headers"])
        ticket, = self.api_calls("/api/sso/ticket")
        self.assertEqual(ticket["headers"]["authorization"], "Bearer " + REFRESHED_ACCESS)

        stored = self.stored_record()
        renewed = json.loads(stored)
        self.assertEqual(stored, record_text(USER_ID, RENEWED_REFRESH, renewed["updated_at"]))
        self.assertGreaterEqual(renewed["updated_at"], before)
        self.assertFalse(self.device_lock_exists())

    def test_failures_open_the_start_address(self):
        short_refresh = {"json": {"token": REFRESHED_ACCESS, "refreshToken": "too-short"}}
        # A whole, good reply followed by a NUL byte and garbage.
        nul_then_garbage = {"body": json.dumps({"token": REFRESHED_ACCESS, "refreshToken": RENEWED_REFRESH})
                            + "\u0000garbage"}
        cases = [
            # name, API answers, outcome word, what the store holds afterwards
            ("refresh refused", {"/api/auth/refresh": {"status": 401}}, "refused", None),
            ("refresh server error", {"/api/auth/refresh": {"status": 500}}, "offline", "old"),
            ("refresh without refreshToken", {"/api/auth/refresh": {"json": {"token": "x"}}}, "offline", "old"),
            ("refresh reply with bytes after its JSON value", {"/api/auth/refresh": nul_then_garbage}, "offline",
             "old"),
            ("renewed token too short for a record", {"/api/auth/refresh": short_refresh}, "no-vault", "old"),
            ("ticket refused", {"/api/sso/ticket": {"status": 403}}, "refused", None),
            ("ticket server error", {"/api/sso/ticket": {"status": 500}}, "offline", "renewed"),
        ]
        for name, routes, word, left in cases:
            with self.subTest(name):
                self.env.keyring.reset()
                self.store_record(record_text())
                self.api_answers(routes)
                shell, page = self.start_and_wait_for_panel()
                self.assertEqual(signin_lines(shell.stderr()), [own_signin(word)])
                self.assertEqual(page["body"]["href"], PANEL_URL)
                self.assertNotIn("/api/sso/session", [r["path"] for r in self.page_requests()])
                stored = self.stored_json()
                expected = {"old": REFRESH_TOKEN, "renewed": RENEWED_REFRESH, None: None}[left]
                self.assertEqual(stored and stored["refresh_token"], expected)
                shell.kill()

    def test_no_record_still_takes_in_the_marker(self):
        # A sign-out made before this start is not news: the watcher must not act on it.
        self.write_marker(int(time.time() * 1000) - 5_000)
        shell, page = self.start_and_wait_for_panel()
        self.assertEqual(page["body"]["href"], PANEL_URL)
        self.assertEqual(self.api_calls(), [])
        with self.assertRaises(AssertionError):
            shell.wait_for_output("signed out elsewhere", timeout=4)
        self.assertEqual(signin_lines(shell.stderr()), [own_signin("no-record")])

    def test_lock_held_elsewhere_is_busy_and_reads_nothing(self):
        self.store_record(record_text())
        with self.device_lock_held():
            started = time.monotonic()
            shell = self.start_shell()
            shell.wait_for_output(r"\[tovel-signin\] start: ", timeout=30)
            elapsed = time.monotonic() - started
        self.assertEqual(signin_lines(shell.stderr()), [own_signin("busy")])
        self.assertGreaterEqual(elapsed, 2.9, "gave up before the 3 s lock time-out")
        self.assertEqual(self.api_calls(), [])
        self.assertEqual(self.stored_record(), record_text())

    def test_sharing_off_only_logs(self):
        self.store_record(record_text())
        shell, page = self.start_and_wait_for_panel(env={"TOVEL_SHARED_SIGNIN": " 0\n"})
        self.assertEqual(page["body"]["href"], PANEL_URL)
        self.assertEqual(self.api_calls(), [])
        self.assertEqual(self.stored_record(), record_text())
        # No watcher either: a newer marker changes nothing, also on the ticks that follow.
        self.write_marker(int(time.time() * 1000) + 60_000)
        with self.assertRaises(AssertionError):
            shell.wait_for_output("signed out elsewhere", timeout=4)
        self.assertEqual(signin_lines(shell.stderr()), [PREFIX + "start: off\n"])

    def device_lock_exists(self):
        return os.path.exists(os.path.join(self.signin_dir, "device.lock"))


class SlowSiteHandoff(SigninCase):
    """A slow but working site keeps the hand-off under the device lock for longer than the 20 s
    after which a lock file counts as abandoned. The hand-off must keep its lock all the same: a
    sign-out run meanwhile would otherwise be undone when the hand-off stores its renewed record.
    (This case is slow by its nature: it waits out the 20 s rule.)"""

    # Each reply just inside the client's 8 s to the headers and 8 s more for the body: the two
    # calls keep the lock for about 28 s.
    SLOW = {"behaviour": "slow", "headers_seconds": 7, "body_seconds": 7}
    STALE_AFTER = 20  # seconds: the age at which other processes take a lock file for abandoned

    def test_sign_out_meanwhile_is_busy_and_nothing_overlaps(self):
        self.store_record(record_text())
        self.api_answers({"/api/auth/refresh": self.SLOW, "/api/sso/ticket": self.SLOW})
        shell = self.start_shell()

        lock_path = os.path.join(self.signin_dir, "device.lock")
        deadline = time.monotonic() + 30
        while not os.path.exists(lock_path):
            self.assertLess(time.monotonic(), deadline, "the hand-off never took the device lock")
            time.sleep(0.01)  # polls for the lock file until the bound
        taken_at = os.stat(lock_path).st_mtime
        # Start the sign-out when the hand-off's lock file would count as abandoned by its age.
        time.sleep(max(0.0, taken_at + self.STALE_AFTER + 0.5 - time.time()))
        self.assertTrue(os.path.exists(lock_path), "the hand-off gave the lock up early")

        result = self.run_cli("--tovel-signout")
        # The hand-off was still at work under its lock the whole time the sign-out ran.
        self.assertNotIn("start:", shell.stderr(), "the hand-off ended before the sign-out did")
        self.assertEqual(result, (2, "", "shared sign-in: sign-out failed (busy)\n"))

        shell.wait_for_output(r"\[tovel-signin\] start: ", timeout=30)
        self.assertEqual(signin_lines(shell.stderr()), [HANDOFF])
        self.assertEqual(self.api_calls("/api/auth/logout"), [], "the sign-out reached the site")
        self.assertIsNone(self.marker(), "the sign-out wrote its marker")
        self.assertEqual(self.stored_json()["refresh_token"], RENEWED_REFRESH)
        self.assertFalse(os.path.exists(lock_path))


if __name__ == "__main__":
    unittest.main()
