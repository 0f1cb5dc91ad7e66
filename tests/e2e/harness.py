"""What every end-to-end script here shares: skipping and failing as ctest reads them, a deadline
for the whole run, a D-Bus session and an X server of the test's own, keys typed with xdotool and
waits for what the window shows."""

import os
import select
import shutil
import signal
import subprocess
import sys
import time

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


# How far ahead of the machine's other work the test's own side runs, where the system allows.
FAVOURED_NICENESS = -10


def favour_the_test_side():
    """Runs this process, and every process it starts from now on, ahead of the machine's other
    work where the system allows it (as root): the player, the X server and the sound server stand
    in for a person and a desktop, whose pace no build beside them changes. The program under
    test starts at the niceness this process had (see as_started), so a busy machine slows it
    as it would any game. Returns that niceness."""
    ordinary = os.getpriority(os.PRIO_PROCESS, 0)
    try:
        os.setpriority(os.PRIO_PROCESS, 0, min(ordinary, FAVOURED_NICENESS))
    except PermissionError:
        pass
    return ordinary


def as_started(niceness):
    """For Popen's preexec_fn: the program under test at the machine's ordinary priority."""
    return lambda: os.setpriority(os.PRIO_PROCESS, 0, niceness)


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


def start_xvfb(spawn=subprocess.Popen):
    """Starts a virtual X server on a display no other server holds and points DISPLAY at it.
    It stays up, unreset, for the whole test: by default Xvfb resets whenever its last client
    leaves, and a program started during the reset cannot open the display."""
    xvfb = spawn(["Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "640x480x24",
                  "-nolisten", "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready, _, _ = select.select([xvfb.stdout], [], [], 30)
    check(ready, "Xvfb did not report its display within 30 s")
    display = xvfb.stdout.readline().decode().strip()
    check(display.isdigit(), "Xvfb did not start (it reported %r)" % display)
    os.environ["DISPLAY"] = ":" + display
    return xvfb


def window_name(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                          timeout=10).stdout.strip()


def wait_for_window_name(window, name, seconds):
    """The window's name once it is `name`, or as it was after `seconds`: a busy machine may
    show a change the program made a while after a sound or an event of the same moment."""
    deadline = time.monotonic() + seconds
    while True:
        shown = window_name(window)
        if shown == name or time.monotonic() >= deadline:
            return shown
        time.sleep(0.05)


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
