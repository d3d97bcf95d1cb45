#!/usr/bin/env python3
"""The five sign-in commands called from pages in the real binary: each main
path and failure word, who may call them, what they leave in the secret store,
what they ask of the site, and what becomes of the calling page."""

import json
import os
import tempfile
import time
import unittest
from urllib.parse import urlencode

from signin_e2e import (PANEL_URL, PREFIX, REFRESH_TOKEN, SESSION_REFRESH, SESSION_USER, TICKET, WATCHER_LINE,
                        SigninCase, record_text, signin_lines)

START = "https://app.tovel.example/app/pos?from=cli"
FOREIGN = "https://www.tovel.example/app/pos?who=foreign"
TICK = 1.5
MARGIN = 3.0
CLEARS_NOW = PREFIX + "forget: this app clears its cookies now\n"


class CommandCase(SigninCase):
    shell_args = (START,)
    shell_extra_env = None

    def setUp(self):
        super().setUp()
        after = time.time()
        self.shell = self.start_shell(self.shell_args, env=self.shell_extra_env)
        self.page = self.wait_for_probe(after, what="the main window's page")
        self.secrets += ["page-access-token-1", "handed-ticket-0123456789"]

    def logged_since(self, count):
        return signin_lines(self.shell.stderr())[count:]

    def log_count(self):
        return len(signin_lines(self.shell.stderr()))


class MainPaths(CommandCase):
    def test_state_mint_and_share(self):
        self.assertEqual(self.invoke("tovel_signin_state")["value"], {"signed_in": False})
        logs = self.log_count()
        self.assertEqual(self.invoke("tovel_signin_mint", {"access": "page-access-token-1"})["value"], True)
        ticket_call, = self.api_calls("/api/sso/ticket")
        self.assertEqual(ticket_call["headers"]["authorization"], "Bearer page-access-token-1")
        self.assertEqual(ticket_call["body"], '{"panel":"pimo-desktop"}')
        session_call, = self.api_calls("/api/sso/client-session")
        self.assertEqual(session_call["body"], json.dumps({"ticket": TICKET}, separators=(",", ":")))
        stored = self.stored_json()
        self.assertEqual((stored["user_id"], stored["refresh_token"]), (SESSION_USER, SESSION_REFRESH))
        self.assertEqual(self.invoke("tovel_signin_state")["value"], {"signed_in": True})

        self.assertEqual(self.invoke("tovel_signin_share", {"ticket": "handed-ticket-0123456789"})["value"], True)
        self.assertEqual(len(self.api_calls("/api/sso/ticket")), 1, "adopting a ticket mints none")
        self.assertEqual(self.api_calls("/api/sso/client-session")[-1]["body"],
                         '{"ticket":"handed-ticket-0123456789"}')
        self.assertEqual(self.logged_since(logs), [PREFIX + "mint: shared record written\n",
                                                   PREFIX + "adopt: shared record written\n"])

    def test_failure_words_leave_the_record_alone(self):
        refused = {"status": 401}
        cases = [
            # command, arguments, API answers, word, API calls made
            ("tovel_signin_mint", {"access": " \t\u3000"}, {}, "bad-token", 0),
            ("tovel_signin_share", {"ticket": ""}, {}, "bad-ticket", 0),
            ("tovel_signin_mint", {"access": "page-access-token-1"}, {"/api/sso/ticket": refused}, "refused", 1),
            ("tovel_signin_mint", {"access": "page-access-token-1"}, {"/api/sso/ticket": {"status": 500}},
             "unavailable", 1),
            ("tovel_signin_mint", {"access": "page-access-token-1"}, {"/api/sso/ticket": {"json": {}}},
             "bad-reply", 1),
            ("tovel_signin_mint", {"access": "page-access-token-1"},
             {"/api/sso/ticket": {"body": json.dumps({"ticket": TICKET}) + "\u0000garbage"}}, "bad-reply", 1),
            ("tovel_signin_mint", {"access": "page-access-token-1"},
             {"/api/sso/client-session": {"json": {"user": {"id": "u"}, "token": "t"}}}, "bad-reply", 2),
            ("tovel_signin_share", {"ticket": "handed-ticket-0123456789"},
             {"/api/sso/client-session": {"status": 403}}, "refused", 1),
            ("tovel_signin_share", {"ticket": "handed-ticket-0123456789"},
             {"/api/sso/client-session": {"json": {"user": {"id": "has.dot"}, "token": "t",
                                                   "refreshToken": SESSION_REFRESH}}}, "no-vault", 1),
        ]
        self.store_record(record_text())
        for command, args, routes, word, calls in cases:
            with self.subTest(command=command, word=word, routes=routes):
                self.api_answers(routes)
                before_calls, logs = len(self.api_calls()), self.log_count()
                result = self.invoke(command, args)
                self.assertEqual((result["ok"], result.get("error")), (False, word))
                self.assertEqual(len(self.api_calls()) - before_calls, calls)
                step = "mint" if command == "tovel_signin_mint" else "adopt"
                self.assertEqual(self.logged_since(logs), [PREFIX + f"{step}: {word}\n"])
                self.assertEqual(self.stored_record(), record_text())

    def test_access_token_is_sent_as_given(self):
        self.assertTrue(self.invoke("tovel_signin_mint", {"access": " page-access-token-1"})["value"])
        self.assertEqual(self.api_calls("/api/sso/ticket")[0]["headers"]["authorization"],
                         "Bearer  page-access-token-1")

    def test_argument_errors_come_first(self):
        for command, args in (("tovel_signin_mint", {}), ("tovel_signin_share", {"ticket": 7})):
            with self.subTest(command=command):
                key = "access" if command == "tovel_signin_mint" else "ticket"
                result = self.invoke(command, args)
                self.assertFalse(result["ok"])
                self.assertTrue(result["error"].startswith(f"{command}: argument {key}"), result["error"])
        self.assertEqual(self.api_calls(), [])

    def test_busy_while_another_process_holds_the_lock(self):
        self.store_record(record_text())
        for command, args in (("tovel_signin_mint", {"access": "page-access-token-1"}),
                              ("tovel_signin_forget", {}), ("tovel_signin_forget_here", {})):
            with self.subTest(command=command):
                logs = self.log_count()
                with self.device_lock_held():
                    started = time.monotonic()
                    result = self.invoke(command, args)
                    elapsed = time.monotonic() - started
                self.assertEqual((result["ok"], result.get("error")), (False, "busy"))
                self.assertGreaterEqual(elapsed, 2.9)
                step = "mint" if command == "tovel_signin_mint" else "forget"
                self.assertEqual(self.logged_since(logs), [PREFIX + f"{step}: busy\n"])
        self.assertEqual(self.api_calls(), [])
        self.assertEqual(self.stored_record(), record_text())
        self.assertIsNone(self.marker())
        # forget_here failed, so its page action did not happen: the same page is still here.
        self.assertEqual(len(self.probe_loads()), 1)


class Forget(CommandCase):
    def test_forget_leaves_the_page_to_the_watcher(self):
        self.store_record(record_text())
        self.assertTrue(self.probe("mark", value="signed-in")["ok"])
        after = time.time()
        started = time.monotonic()
        self.assertEqual(self.invoke("tovel_signin_forget")["value"], True)
        self.assertIsNone(self.stored_record())
        logout, = self.api_calls("/api/auth/logout")
        self.assertEqual(logout["body"], '{"everywhere":true,"refreshToken":"%s"}' % REFRESH_TOKEN)

        page = self.wait_for_probe(after, timeout=TICK + MARGIN + 30, what="the watcher's reload")
        self.assertLess(time.monotonic() - started, TICK + MARGIN + 2)
        self.assertEqual((page["body"]["href"], page["body"]["data"]["mark"]), (START, None))
        self.assertIn(PREFIX + "forget: record removed\n", self.shell.stderr())
        self.assertEqual(self.shell.stderr().count(WATCHER_LINE), 1)
        self.assertNotIn(CLEARS_NOW, self.shell.stderr())

    def test_forget_here_clears_this_page_and_the_watcher_stays_quiet(self):
        self.assertTrue(self.probe("mark", value="signed-in")["ok"])
        after = time.time()
        logs = self.log_count()
        # No record: still a sign-out everywhere (marker written) and still the page action.
        self.assertEqual(self.invoke("tovel_signin_forget_here")["value"], False)
        self.assertIsNotNone(self.marker())
        page = self.wait_for_probe(after, what="the page after forget_here")
        # The built-in panel address, not the start address this shell was given.
        self.assertEqual((page["body"]["href"], page["body"]["data"]["mark"]), (PANEL_URL, None))
        self.assertEqual(self.logged_since(logs), [PREFIX + "forget: no record\n", CLEARS_NOW])
        with self.assertRaises(AssertionError):
            self.shell.wait_for_output("signed out elsewhere", timeout=2 * TICK + 1)
        self.assertEqual(len([r for r in self.probe_loads() if r["t"] > after]), 1)


class ForeignCallers(CommandCase):
    def test_foreign_page_gets_no_but_may_sign_the_device_out(self):
        self.store_record(record_text())
        after = time.time()
        self.assertTrue(self.probe("go", url=FOREIGN)["ok"])
        page = self.wait_for_probe(after, who="foreign", what="the foreign page in the main window")
        self.assertEqual(page["host"], "www.tovel.example")
        for command, args in (("tovel_signin_state", {}), ("tovel_signin_mint", {"access": "page-access-token-1"}),
                              ("tovel_signin_share", {"ticket": "handed-ticket-0123456789"}),
                              ("tovel_signin_forget_here", {})):
            with self.subTest(command=command):
                result = self.invoke(command, args, who="foreign")
                self.assertEqual((result["ok"], result.get("error")), (False, "no"))
        # The argument is read before the caller is judged.
        result = self.invoke("tovel_signin_mint", {}, who="foreign")
        self.assertTrue(result["error"].startswith("tovel_signin_mint: argument access"), result["error"])
        self.assertEqual(self.api_calls(), [])
        self.assertEqual(self.stored_record(), record_text())

        after = time.time()
        self.assertEqual(self.invoke("tovel_signin_forget", who="foreign")["value"], True)
        self.assertIsNone(self.stored_record())
        # The watcher then brings the main window back to its start address.
        page = self.wait_for_probe(after, timeout=TICK + MARGIN + 30, what="the watcher's reload")
        self.assertEqual(page["body"]["href"], START)

    def test_battle_window_gets_no(self):
        opened = self.invoke("tovel_open_window", {"url": APP_PROBE_BATTLE, "label": "tovel-battle-1"})
        if not opened["ok"] and "not found" in opened.get("error", ""):
            self.skipTest("tovel_open_window is not routed in this build")
        self.assertTrue(opened["ok"], opened)
        self.wait_for_probe(0, who="battle", what="the probe page in the tovel-battle-1 window")
        for command in ("tovel_signin_state", "tovel_signin_forget_here"):
            with self.subTest(command=command):
                result = self.invoke(command, who="battle")
                self.assertEqual((result["ok"], result.get("error")), (False, "no"))


APP_PROBE_BATTLE = "https://app.tovel.example/app/pos?who=battle"
AFTER_RACE = "https://app.tovel.example/app/pos?who=after"


class NavigationRace(CommandCase):
    """A page on a sub-domain of the maker's domain, in the main window, sends a command that only
    the application's own page may use, behind a backlog of large calls, and at once navigates the
    window to the application host. The command must judge the page that sent it, not the one
    the window shows by the time the command's work begins."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="race-tmp-", dir=self.env.dir)
        self.shell_extra_env = {"TMPDIR": self.tmp}
        super().setUp()

    def race(self, command, args):
        after = time.time()
        url = "https://sub.tovel.example/race.html?" + urlencode(
            {"cmd": command, "args": json.dumps(args), "to": AFTER_RACE})
        self.assertTrue(self.probe("go", url=url)["ok"])
        self.wait_for_report(lambda r: r["body"].get("kind") == "race-start" and r["host"] == "sub.tovel.example"
                             and r["t"] > after, what="the racing page")
        self.wait_for_probe(after, who="after", what="the application page that the race navigated to")
        # A mint of the own page's takes the device lock, so it ends only after any sign-in work
        # that the racing call could have started.
        self.assertEqual(self.invoke("tovel_signin_mint", {"access": "page-access-token-1"}, who="after")["value"],
                         True)

    def back_to_start(self):
        after = time.time()
        self.assertTrue(self.probe("go", who="after", url=START)["ok"])
        self.wait_for_probe(after, what="the main window back on its start page")

    def test_mint_from_a_page_that_navigates_away_is_refused(self):
        self.secrets.append("ATTACKER-ACCESS-TOKEN")
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                self.race("tovel_signin_mint", {"access": "ATTACKER-ACCESS-TOKEN"})
                self.assertEqual([c["headers"]["authorization"] for c in self.api_calls("/api/sso/ticket")],
                                 ["Bearer page-access-token-1"])
                self._api_mark = len(self._api_record())
                self.back_to_start()
        self.assertEqual(signin_lines(self.shell.stderr()).count(PREFIX + "mint: shared record written\n"), 2)

    def test_forget_here_and_update_from_a_page_that_navigates_away_are_refused(self):
        self.store_record(record_text())
        self.race("tovel_signin_forget_here", {})
        self.assertEqual(self.api_calls("/api/auth/logout"), [])
        self.assertIsNone(self.marker())
        self.assertNotIn(CLEARS_NOW, self.shell.stderr())

        self.back_to_start()
        self.race("tovel_update_begin", {"filename": "race-installer.deb", "total": 4})
        self.assertFalse(os.path.exists(os.path.join(self.tmp, "tovel-update", "race-installer.deb")))


class SharingOff(CommandCase):
    shell_extra_env = {"TOVEL_SHARED_SIGNIN": "0"}

    def test_commands_answer_false_without_touching_anything(self):
        self.store_record(record_text())
        self.assertEqual(self.invoke("tovel_signin_state")["value"], {"signed_in": False})
        self.assertEqual(self.invoke("tovel_signin_mint", {"access": "page-access-token-1"})["value"], False)
        self.assertEqual(self.invoke("tovel_signin_share", {"ticket": "handed-ticket-0123456789"})["value"], False)
        self.assertEqual(self.invoke("tovel_signin_forget")["value"], False)
        self.assertEqual(self.api_calls(), [])
        self.assertEqual(self.stored_record(), record_text())
        self.assertIsNone(self.marker())

        # forget_here still signs this page out.
        self.assertTrue(self.probe("mark", value="kept?")["ok"])
        after = time.time()
        self.assertEqual(self.invoke("tovel_signin_forget_here")["value"], False)
        page = self.wait_for_probe(after, what="the page after forget_here")
        self.assertEqual((page["body"]["href"], page["body"]["data"]["mark"]), (PANEL_URL, None))
        self.assertEqual(signin_lines(self.shell.stderr()), [PREFIX + "start: off\n", CLEARS_NOW])
        self.assertEqual(self.stored_record(), record_text())


if __name__ == "__main__":
    unittest.main()
