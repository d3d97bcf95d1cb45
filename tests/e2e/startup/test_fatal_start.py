"""Fatal start-up errors of the real binary: the exact line on standard error and exit code
101, before any window (no display is given, so none could open)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.environ["TOVEL_FIXTURES_DIR"])
import preload  # noqa: E402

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
        # A clone may sit in a folder whose path holds a space; the stand-in must load from there.
        spaced = tempfile.TemporaryDirectory(suffix=" with a space")
        self.addCleanup(spaced.cleanup)
        spaced_refusal = shutil.copy(THREAD_REFUSAL, spaced.name)
        refused = "unable to create thread with 8MiB stack: Resource temporarily unavailable\n"
        cases = [
            # (what, extra environment, the line on standard error)
            ("context thread refused", preload.environment(THREAD_REFUSAL), refused),
            ("context thread refused, stand-in under a path with a space", preload.environment(spaced_refusal),
             refused),
            ("no display", {},
             "error while running tovel desktop shell: failed to initialise GTK: cannot open the display\n"),
        ]
        for what, extra_env, line in cases:
            with self.subTest(what):
                done = self.run_shell(extra_env)
                self.assertEqual(done.returncode, 101, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertTrue(done.stderr.endswith(line), done.stderr)
                if line == refused:
                    # Nothing but the one line: GTK was never reached.
                    self.assertEqual(done.stderr, line)


if __name__ == "__main__":
    unittest.main()
