"""What every end-to-end script here shares: skipping and failing as ctest reads them, a deadline
for the whole run, a D-Bus session of the test's own, and keys typed with xdotool."""

import os
import shutil
import signal
import subprocess
import sys

# ctest's SKIP_RETURN_CODE for these tests.
SKIPPED = 77


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIPPED)


def fail(reason):
    raise AssertionError(reason)


def check(condition, reason):
    if not condition:
        fail(reason)


def give_up_after(seconds):
    """Fails the run after `seconds`, through the usual cleanup."""
    def expired(*_):
        fail("the whole run took more than %d s" % seconds)
    signal.signal(signal.SIGALRM, expired)
    signal.alarm(seconds)


def under_own_session(marker, **env):
    """Runs this script again inside a D-Bus session of its own, with `env` added, unless it
    already is (the environment variable `marker` says so)."""
    if os.environ.get(marker) == "1":
        return
    runner = shutil.which("dbus-run-session")
    if runner is None:
        skip("dbus-run-session is not installed, so no session bus can start")
    env = dict(os.environ, **env)
    env[marker] = "1"
    # The accessibility bus must not be one that belongs to the desktop running the tests.
    env.pop("AT_SPI_BUS_ADDRESS", None)
    os.execvpe(runner, [runner, "--", sys.executable] + sys.argv, env)


def xdotool(*arguments):
    subprocess.run(["xdotool"] + list(arguments), check=True, timeout=10,
                   stdout=subprocess.DEVNULL)


def run(main):
    """Runs a test's `main`: a failed check prints one FAIL line and exits 1."""
    try:
        main()
    except AssertionError as error:
        print("FAIL: %s" % error)
        sys.exit(1)
