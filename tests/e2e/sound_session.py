"""A sound server, a session bus and an X server of a test's own, and the cues read back.

Used by the sound cue tests: starts a virtual X server and PulseAudio with a null sink (no
system daemon, its socket in a temporary folder), sets the desktop's screen-reader status on the
test's own session bus, and records the sink's monitor. Every wait has a deadline and every
process started here is stopped by close().
"""

import os
import select
import shutil
import subprocess
import tempfile
import time

import numpy

import harness
# The sound tests use these through this module.
from harness import check, give_up_after, skip, wait_for_window_name, xdotool  # noqa: F401

RATE = 48000
# What the game's cues are made of (sound/Cue.cpp): the level tone, the warning, the pan.
LEVEL_FREQUENCY = 600.0
WARNING_FREQUENCY = 110.0


def under_own_session():
    """Runs this script again inside a D-Bus session of its own, unless it already is. The
    session's services (the accessibility bus launcher keeps the screen-reader status in the
    desktop's settings) get a home of the test's own and settings kept in memory, so nothing
    of the user's changes."""
    if os.environ.get("TRELVIX_SOUND_SESSION") == "1":
        return
    ordinary = harness.favour_the_test_side()
    home = tempfile.mkdtemp(prefix="trelvix-sound-")
    try:
        harness.under_own_session("TRELVIX_SOUND_SESSION", TRELVIX_SOUND_HOME=home, HOME=home,
                                  TRELVIX_ORDINARY_NICENESS=str(ordinary),
                                  XDG_CONFIG_HOME=os.path.join(home, "config"),
                                  GSETTINGS_BACKEND="memory")
    finally:
        shutil.rmtree(home, ignore_errors=True)


class Session:
    def __init__(self):
        for tool in ("pulseaudio", "pactl", "parec", "Xvfb", "xdotool", "dbus-send"):
            if shutil.which(tool) is None:
                skip(tool + " is not installed")
        # The folder under_own_session made for this run; removed by close().
        self.home = os.environ["TRELVIX_SOUND_HOME"]
        self.work = tempfile.TemporaryDirectory(dir=self.home)
        self.processes = []
        self.games = 0
        runtime = os.path.join(self.work.name, "runtime")
        os.mkdir(runtime, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ.pop("QT_QPA_PLATFORM", None)
        self.socket = os.path.join(self.work.name, "pulse.sock")
        os.environ["PULSE_SERVER"] = "unix:" + self.socket
        harness.start_xvfb(self.spawn)
        self.start_pulseaudio()

    def spawn(self, arguments, **options):
        process = subprocess.Popen(arguments, **options)
        self.processes.append(process)
        return process

    def start_pulseaudio(self):
        # -n: none of the system's default modules; only a null sink and our socket.
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--disable-shm=yes", "-F", "/dev/null",
                    "--load=module-null-sink sink_name=cues rate=%d" % RATE,
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if subprocess.run(["pactl", "info"], capture_output=True, timeout=5).returncode == 0:
                return
            time.sleep(0.1)
        skip("the sound server did not start")

    def set_screen_reader(self, enabled):
        """Sets the desktop's screen-reader status, as Orca does, on the accessibility bus
        launcher, which the session bus starts on demand."""
        value = "boolean:" + ("true" if enabled else "false")
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:ScreenReaderEnabled", "variant:" + value],
            capture_output=True, text=True, timeout=15)
        if result.returncode != 0:
            skip("the accessibility bus did not start: " + result.stderr.strip())

    def record(self):
        """Starts recording the sink's monitor; read with Recording.take(). Returns once the
        monitor's silence arrives: parec can take seconds to connect, and what plays before that
        is never recorded."""
        recording = Recording(self.spawn(
            ["parec", "-d", "cues.monitor", "--format=s16le", "--rate=%d" % RATE,
             "--channels=2", "--latency-msec=10", "--raw"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + 15
        while recording.count == 0 and time.monotonic() < deadline:
            recording.take(0.05)
        check(recording.count > 0, "the sink's monitor gave nothing to record in 15 s")
        return recording

    def start_game(self, stderr=None):
        self.games += 1
        log = os.path.join(self.work.name, "game-%d.log" % self.games)
        if stderr is None:
            stderr = open(log, "w")
        game = self.spawn([PROGRAM], cwd=self.work.name, stderr=stderr,
                          stdout=subprocess.DEVNULL, preexec_fn=harness.as_started(
                              int(os.environ["TRELVIX_ORDINARY_NICENESS"])))
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if game.poll() is not None:
                with open(log) as said:
                    raise AssertionError("the program ended at start-up with %d: %s" %
                                         (game.returncode, said.read()[-2000:]))
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(game.pid),
                                    "--name", "^Trelvix$"], capture_output=True, text=True,
                                   timeout=10).stdout.split()
            if found:
                xdotool("windowfocus", "--sync", found[0])
                return game
            time.sleep(0.1)
        raise AssertionError("the main window did not show")

    def sink_inputs(self):
        return subprocess.run(["pactl", "list", "short", "sink-inputs"], capture_output=True,
                              text=True, timeout=10).stdout.strip()

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
        self.work.cleanup()
        shutil.rmtree(self.home, ignore_errors=True)


PROGRAM = None


class Recording:
    """The sink's monitor as it arrives, kept as stereo frames."""

    def __init__(self, process):
        self.process = process
        # Grown by doubling: the by-ear player reads every 5 ms, and copying the whole recording
        # each time took the CPU that the program under test needs.
        self.buffer = numpy.zeros((RATE, 2))
        self.count = 0
        self.pending = b""
        os.set_blocking(process.stdout.fileno(), False)

    @property
    def frames(self):
        """Everything recorded so far (a view: read it before the next take)."""
        return self.buffer[:self.count]

    def take(self, seconds=0.0):
        """Reads what has arrived, waiting up to `seconds` for more; returns the new frames."""
        end = time.monotonic() + seconds
        before = self.count
        while True:
            ready, _, _ = select.select([self.process.stdout], [], [],
                                        max(0.0, end - time.monotonic()))
            if ready:
                chunk = self.process.stdout.read()
                if chunk:
                    self.pending += chunk
            if time.monotonic() >= end:
                break
        usable = len(self.pending) // 4 * 4
        if usable:
            new = numpy.frombuffer(self.pending[:usable], dtype="<i2").reshape(-1, 2)
            self.pending = self.pending[usable:]
            if self.count + len(new) > len(self.buffer):
                grown = numpy.zeros((2 * (self.count + len(new)), 2))
                grown[:self.count] = self.buffer[:self.count]
                self.buffer = grown
            self.buffer[self.count:self.count + len(new)] = new
            self.count += len(new)
        return self.frames[before:]


# Reading a cue back --------------------------------------------------------------------------

def dominant_frequency(frames):
    mono = frames.sum(axis=1)
    size = 1 << 16
    spectrum = numpy.abs(numpy.fft.rfft(mono * numpy.hanning(len(mono)), n=size))
    peak = int(numpy.argmax(spectrum[1:-1])) + 1
    # The peak between bins, from the parabola through it and its neighbours.
    a, b, c = numpy.log(spectrum[peak - 1:peak + 2] + 1e-9)
    offset = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0
    return (peak + offset) * RATE / size


def pan_of(frames):
    """The pan from the two channels' energy: equal-power panning, -1 left to 1 right."""
    left = float((frames[:, 0] ** 2).sum())
    right = float((frames[:, 1] ** 2).sum())
    return 4 / numpy.pi * numpy.arctan2(numpy.sqrt(right), numpy.sqrt(left)) - 1


def columns_of(pan):
    """The blob's column from the head's, as the pan says it (sound/Cue.cpp: 0.35 for one
    column, all the way at ten)."""
    if abs(pan) < 0.15:
        return 0
    size = 1 + (abs(pan) - 0.35) * 9 / 0.65
    return int(round(max(1.0, size))) * (1 if pan > 0 else -1)


def semitones_of(frequency):
    return 12 * numpy.log2(frequency / LEVEL_FREQUENCY)


def rows_of(semitones):
    """Rows above the head from the pitch: a semitone a row up to twelve, then squeezed."""
    size = abs(semitones)
    rows = size if size <= 12 else 12 + (size - 12) * 17 / 6
    return int(round(rows)) * (1 if semitones > 0 else -1)


def on_grid(semitones):
    """Whether a pitch is one a blob can have: whole semitones near the head's row, the
    squeezed steps beyond."""
    rows = rows_of(semitones)
    size = abs(rows)
    expected = size if size <= 12 else 12 + (size - 12) * 6 / 17
    return abs(abs(semitones) - expected) < 0.15


def bursts(frames, threshold=300, gap_ms=25):
    """The cues in a recording: (first frame, end frame) of each run of sound, split at gaps of
    silence longer than `gap_ms`."""
    if len(frames) == 0:
        return []
    loud = numpy.abs(frames).max(axis=1) > threshold
    window = RATE // 1000
    count = len(loud) // window
    active = loud[:count * window].reshape(count, window).any(axis=1)
    found = []
    start = None
    quiet = 0
    for i, on in enumerate(active):
        if on:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet > gap_ms:
                found.append((start * window, (i - quiet + 1) * window))
                start = None
                quiet = 0
    if start is not None:
        found.append((start * window, count * window))
    return found
