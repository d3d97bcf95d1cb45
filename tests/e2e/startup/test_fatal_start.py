"""Fatal start-up errors of the real binary: the exact line on standard error and exit code
101, before any window (no display is given, so none could open)."""

import os
import subprocess
import tempfile
import unittest

BIN = os.environ["TOVEL_POS_BIN"]
THREAD_REFUSAL = os.environ["TOVEL_THREAD_REFUSAL"]


class FatalStartTest(unittest.TestCase):
    def run_shell(self, extra_env):
        with tempfile.TemporaryDirectory() as home:
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
            env.update({"HOME": home, "XDG_RUNTIME_DIR": home, "XDG_CONFIG_HOME": home,
                        "XDG_CACHE_HOME": home, "XDG_DATA_HOME": home, "LANG": "C"}, **extra_env)
            done = subprocess.run([BIN], env=env, capture_output=True, text=True, timeout=60)
        return done

    def test_fatal_errors_end_with_101_and_their_message(self):
        cases = [
            # (what, extra environment, the line on standard error)
            ("context thread refused", {"LD_PRELOAD": THREAD_REFUSAL},
             "unable to create thread with 8MiB stack: Resource temporarily unavailable\n"),
            ("no display", {},
             "error while running tovel desktop shell: failed to initialise GTK: cannot open the display\n"),
        ]
        for what, extra_env, line in cases:
            with self.subTest(what):
                done = self.run_shell(extra_env)
                self.assertEqual(done.returncode, 101, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.endswith(line), done.stderr)
                if what == "context thread refused":
                    # Nothing but the one line: GTK was never reached.
                    self.assertEqual(done.stderr, line)


if __name__ == "__main__":
    unittest.main()
