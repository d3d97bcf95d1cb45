#!/usr/bin/env python3
"""The signed-out watcher of the real binary: a sign-out made by another
process (here the binary's own command-line mode) clears the main page and
loads the start address again, at the next 1.5 s tick or when the window gains
the focus; the watcher ends with the main window."""

import time
import unittest

from signin_e2e import WATCHER_LINE, SigninCase, record_text

START = "https://app.tovel.example/app/pos?from=cli"
TICK = 1.5
# A loaded machine may be slow to clear and load; the tick itself is what is bounded.
MARGIN = 3.0


class SignedOutWatcher(SigninCase):
    def start_marked_page(self, env=None):
        after = time.time()
        shell = self.start_shell([START], env=env)
        page = self.wait_for_probe(after, what="the main window's first page")
        self.assertEqual(page["body"]["href"], START)
        self.assertTrue(self.probe("mark", value="before-signout")["ok"])
        return shell

    def wait_for_watcher_lines(self, shell, count, timeout):
        deadline = time.monotonic() + timeout
        while shell.stderr().count(WATCHER_LINE) < count:
            if time.monotonic() > deadline:
                self.fail(f"no watcher line #{count} within {timeout} s:\n{shell.stderr()}")
            time.sleep(0.02)  # polling the child's output file; bounded by the deadline
        return time.monotonic()

    def test_signout_by_a_second_process_signs_the_page_out_once(self):
        self.store_record(record_text())
        shell = self.start_marked_page()
        after = time.time()
        started = time.monotonic()
        code, out, _ = self.run_cli("--tovel-signout")
        self.assertEqual((code, out), (0, "shared sign-in: signed out (record removed)\n"))

        page = self.wait_for_probe(after, timeout=TICK + MARGIN + 30, what="the page loaded again")
        elapsed = time.monotonic() - started
        self.assertLess(elapsed, TICK + MARGIN + 2, "the watcher took longer than a tick")
        # Cleared: neither local storage nor the cookie survived; back on the start address.
        self.assertEqual(page["body"]["href"], START)
        self.assertIsNone(page["body"]["data"]["mark"])
        self.assertNotIn("probe=", page["body"]["data"]["cookie"])

        # The value was taken in: the next ticks do nothing.
        with self.assertRaises(AssertionError):
            shell.wait_for_output("(?s)signed out elsewhere.*signed out elsewhere", timeout=2 * TICK + 1)
        self.assertEqual(shell.stderr().count(WATCHER_LINE), 1)
        self.assertEqual(len([r for r in self.probe_loads() if r["t"] > after]), 1)

    def test_marker_not_newer_does_nothing(self):
        now = int(time.time() * 1000)
        self.write_marker(now)
        shell = self.start_marked_page()
        # Older than what was read at start, then equal to it: neither is a new sign-out.
        self.write_marker(now - 60_000)
        self.write_marker(now)
        with self.assertRaises(AssertionError):
            shell.wait_for_output("signed out elsewhere", timeout=2 * TICK + 1)

    def test_focus_runs_the_check_at_once(self):
        shell = self.start_marked_page()
        control = self.window_control()
        control("blur")
        # A tick acts on the first marker: that fixes the ticks' phase.
        self.write_marker(int(time.time() * 1000) + 1)
        tick = self.wait_for_watcher_lines(shell, 1, TICK + MARGIN)
        # Right after a tick, a newer marker and the focus: only the focus listener can act
        # before the next tick, 1.5 s later.
        self.write_marker(int(time.time() * 1000) + 2)
        control("focus")
        acted = self.wait_for_watcher_lines(shell, 2, TICK + MARGIN)
        self.assertLess(acted - tick, 1.2, "the second sign-out was not acted on at the focus")

    def test_watcher_ends_with_the_main_window(self):
        shell = self.start_marked_page()
        control = self.window_control()
        control("close")
        self.assertEqual(shell.wait_for_exit(30), 0)
        self.assertNotIn("signed out elsewhere", shell.stderr())


if __name__ == "__main__":
    unittest.main()
