#!/usr/bin/python3
"""A player by ear: a bot that sees nothing plays Trelvix from the sound cues alone.

It reads neither pixels nor the status line: only the sink's monitor of a sound server of the
test's own (tests/e2e/sound_session.py), with the desktop's screen-reader status on. From each
tick's cue it takes the blob's side (the pan), its height (the pitch), a meal's chime and the
warning: the low pip after the blob's tone, louder as the danger ahead nears, or the buzz in its
place on the last step. It steers with the arrow keys through xdotool. It keeps no map: it knows
its own heading and what the cues of the last second told it. Each game starts the program
afresh, so each is the first game after a launch; the harness checks the first meal also by the
window's record mark.

As a person (--person): it presses a key only 300 ms after the cue it answers, hears level only
in whole decibels and pitch only in whole semitones, and so steers by where the blob and the
danger will be when its key takes effect.

Usage:
  ear_player_test.py PROGRAM [GAMES]      the test: a first game left to run straight up (at
      least 19 of its 20 step cues heard, the warning at least 400 ms before the end), then
      GAMES games (10 unless told) up to the second blob (the first reached in at least 80%,
      the second in at least half). A person's limits are measured, not tested: with them
      the player does not yet reliably find the first blob.
  ear_player_test.py PROGRAM --measure [--person] [--level easy|medium] [--games N]
      [--blobs N]   plays whole games (up to N blobs, 12 unless told) and prints the figures.
With TRELVIX_EAR_DEBUG=1 it prints each cue it hears, each choice and each key.
Exits 77 (skipped) only when a server cannot start.
"""

import argparse
import ctypes
import math
import subprocess
import threading
import time

import numpy

import sound_session as s
from harness import check, run

UP, RIGHT, DOWN, LEFT = range(4)
KEYS = {UP: "Up", RIGHT: "Right", DOWN: "Down", LEFT: "Left"}
STEP = {UP: (0, -1), RIGHT: (1, 0), DOWN: (0, 1), LEFT: (-1, 0)}
LEVELS = {"easy": ("F9", 0.160), "medium": ("F10", 0.120)}
# A cue is read from its first 25 ms; a run of sound ends after 15 ms of silence (the gap
# between the blob's tone and the warning's pip is shorter).
LISTEN = s.RATE * 25 // 1000
QUIET = s.RATE * 15 // 1000
LOUD = 300
# The first blob of a launch is worth 90 and loses one a tick: eaten sooner than this many
# ticks after the first cue it still scores, and so marks a record on an empty table.
TICKS_THAT_SCORE = 85
# A person's reaction from a sound to a key press.
REACTION = 0.300
# What the ear keeps: the cues of the last second.
MEMORY = 1.0
DEBUG = s.os.environ.get("TRELVIX_EAR_DEBUG") == "1"


class Keyboard:
    """Keys typed through the X server's XTEST, as xdotool types them, but without starting a
    program for each: on a busy machine that alone can take longer than a step."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        check(self.display, "cannot open the X display")

    def key(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def frequency_of(frames):
    """The strongest frequency of a short piece: a small transform, cheap enough to keep up
    with the ticks on a busy machine, refined between bins by a parabola."""
    mono = frames.sum(axis=1)
    spectrum = numpy.abs(numpy.fft.rfft(mono * numpy.hanning(len(mono)), n=8192))
    peak = int(numpy.argmax(spectrum[1:-1])) + 1
    a, b, c = numpy.log(spectrum[peak - 1:peak + 2] + 1e-9)
    offset = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0
    return (peak + offset) * s.RATE / 8192


def opposite(direction):
    return (direction + 2) % 4


def pip_energy(amplitude, ms=30):
    """The energy of a warning pip of `amplitude` as sound/Cue.cpp makes it: 110 Hz with its
    partials, a 4 ms rise and a 12 ms fall, from the middle. What a player learns by ear."""
    frames = s.RATE * ms // 1000
    t = numpy.arange(frames) / s.RATE
    phase = 2 * numpy.pi * s.WARNING_FREQUENCY * t
    wave = (numpy.sin(phase) + 0.6 * numpy.sin(2 * phase) + 0.5 * numpy.sin(3 * phase)) / 2.1
    rise, fall = s.RATE * 4 // 1000, s.RATE * 12 // 1000
    level = numpy.ones(frames)
    i = numpy.arange(frames)
    level = numpy.minimum(level, numpy.where(i < rise, 0.5 - 0.5 * numpy.cos(numpy.pi * i / rise), 1))
    to_end = frames - i
    level = numpy.minimum(level, numpy.where(to_end < fall,
                                             0.5 - 0.5 * numpy.cos(numpy.pi * to_end / fall), 1))
    channel = 32767 * amplitude * wave * level * math.cos(math.pi / 4)
    return 2 * float((channel ** 2).sum())


LOUDEST_PIP = pip_energy(0.6)


class Cue:
    def __init__(self, kind, heard_at, columns=0, rows=0, danger=None):
        self.kind = kind
        # When the cue began, by the clock of this script.
        self.heard_at = heard_at
        self.columns = columns
        self.rows = rows
        self.danger = danger

    def __repr__(self):
        if self.kind == "blob":
            return "blob(%d, %d%s)" % (self.columns, self.rows,
                                       ", danger %d" % self.danger if self.danger else "")
        return self.kind + ("(danger %d)" % self.danger if self.danger else "")


class Ear:
    """Hears the cues as they arrive and tells what each one is."""

    def __init__(self, recording, person):
        self.recording = recording
        self.person = person
        self.at = 0
        self.onset = None

    def next_cue(self, deadline):
        """Waits for the next cue; returns a Cue, or None at the deadline."""
        while time.monotonic() < deadline:
            self.recording.take(0.005)
            frames = self.recording.frames
            if self.onset is None:
                loud = numpy.flatnonzero(numpy.abs(frames[self.at:]).max(axis=1) > LOUD)
                if len(loud) == 0:
                    self.at = len(frames)
                    continue
                self.onset = self.at + int(loud[0])
            if len(frames) < self.onset + LISTEN:
                continue
            onset = self.onset
            began = time.monotonic() - (len(frames) - onset) / s.RATE
            self.at = onset + LISTEN
            self.onset = None
            # The rest of a cue lasts some 60 ms more at most.
            self.wait_for_quiet(time.monotonic() + 0.3)
            return self.read(self.recording.frames[onset:self.at], began)
        return None

    def wait_for_quiet(self, deadline):
        """Takes in the rest of the sound, up to QUIET frames of silence."""
        while time.monotonic() < deadline:
            frames = self.recording.frames
            tail = numpy.abs(frames[self.at:]).max(axis=1) > LOUD
            loud = numpy.flatnonzero(tail)
            last = int(loud[-1]) + 1 if len(loud) else 0
            if len(tail) - last >= QUIET:
                self.at += last
                return
            self.recording.take(0.005)

    def semitones(self, frequency):
        semitones = s.semitones_of(max(frequency, 1.0))
        return round(semitones) if self.person else semitones

    def pan(self, frames):
        left = float((frames[:, 0] ** 2).sum()) + 1e-9
        right = float((frames[:, 1] ** 2).sum()) + 1e-9
        if self.person:
            difference = max(-40, min(40, round(10 * math.log10(right / left))))
            right = left * 10 ** (difference / 10)
        return 4 / numpy.pi * numpy.arctan2(numpy.sqrt(right), numpy.sqrt(left)) - 1

    def danger_of(self, pip):
        """The steps to the danger from a pip's level: 3 dB softer a step farther."""
        energy = float((pip ** 2).sum()) + 1e-9
        below = 10 * math.log10(LOUDEST_PIP / energy)
        if self.person:
            below = round(10 * math.log10(LOUDEST_PIP)) - round(10 * math.log10(energy))
        return max(2, 1 + round(below / 3))

    def read(self, piece, heard_at):
        first = piece[:LISTEN]
        # The buzz, the chimes and the end are told apart by their sound as a whole; the blob's
        # pitch and side as finely as the ear allows.
        frequency = frequency_of(first)
        pan = s.pan_of(first)
        danger = None
        # The warning's pip: after a quiet gap, below every blob tone.
        ms = s.RATE // 1000
        windows = len(piece) // ms
        loud = numpy.abs(piece[:windows * ms]).reshape(windows, ms * 2).max(axis=1) > LOUD
        quiet = numpy.flatnonzero(~loud[20:])
        if len(quiet):
            rest = piece[(20 + int(quiet[0])) * ms:]
            if len(rest) > 10 * ms and numpy.abs(rest).max() > LOUD and \
                    frequency_of(rest) < 1.4 * s.WARNING_FREQUENCY:
                danger = self.danger_of(rest)
        if frequency < 1.4 * s.WARNING_FREQUENCY and abs(pan) < 0.1:
            return Cue("warning", heard_at, danger=1)
        if abs(pan) < 0.1 and abs(frequency - 880) < 15:
            return Cue("meal", heard_at, danger=danger)
        if abs(pan) < 0.1 and abs(frequency - 523.25) < 10:
            return Cue("end", heard_at)
        semitones = self.semitones(frequency)
        if self.person or s.on_grid(semitones):
            return Cue("blob", heard_at, s.columns_of(self.pan(first)), s.rows_of(semitones),
                       danger)
        return Cue("other", heard_at)


class Player:
    """Steers from what it hears: toward the blob's row, then along it, aside from a danger to
    the side where the blob lies (there is room at least that far), never straight back."""

    def __init__(self, tick, person, keyboard):
        self.keyboard = keyboard
        self.heading = UP
        self.tick = tick
        self.person = person
        # Steps the worm goes on in its heading before a key pressed now takes effect.
        self.late = int((REACTION + 0.03) / tick) if person else 0
        self.blob = None
        # Headings that met a danger in the last second: (time, heading).
        self.dangers = []
        # Headings back along the body, from the turns of the last second: (time, heading).
        self.behind = []
        self.pending = None

    def hear(self, cue):
        if cue.kind == "blob":
            self.blob = cue
        elif cue.kind == "meal":
            self.blob = None
        if self.pending is not None and self.pending.is_alive():
            return
        turn = self.choose(cue)
        if DEBUG:
            print("  heading %s, turn %s" % (KEYS[self.heading], KEYS.get(turn)))
        if turn is None:
            return
        if cue.danger is not None:
            self.dangers.append((cue.heard_at, self.heading))
        # The body trails back along the way the worm came.
        self.behind.append((cue.heard_at, opposite(self.heading)))
        self.heading = turn
        delay = cue.heard_at + REACTION - time.monotonic() if self.person else 0
        self.pending = threading.Timer(max(0.0, delay), self.press, [turn])
        self.pending.start()

    def press(self, turn):
        self.keyboard.key(KEYS[turn])
        if DEBUG:
            print("  %.2f press %s" % (time.monotonic() % 1000, KEYS[turn]))

    def stop(self):
        if self.pending is not None:
            self.pending.cancel()
            self.pending.join()

    def blocked(self, now, among=None):
        return {heading for at, heading in (among or self.dangers) if now - at < MEMORY}

    def choose(self, cue):
        now = cue.heard_at
        blob = self.blob if self.blob is not None and now - self.blob.heard_at < MEMORY else None
        columns, rows = (blob.columns, blob.rows) if blob else (0, 0)
        # Where the blob will be when a key pressed now takes effect.
        dx, dy = STEP[self.heading]
        columns -= dx * self.late
        rows += dy * self.late
        sides = [d for d in (UP, RIGHT, DOWN, LEFT) if d not in (self.heading,
                                                                 opposite(self.heading))]
        toward = {UP: rows > 0, DOWN: rows < 0, RIGHT: columns > 0, LEFT: columns < 0}
        avoid = self.blocked(now)
        if cue.danger is not None and cue.danger - self.late <= 2:
            back = self.blocked(now, self.behind)
            sides.sort(key=lambda d: (d in avoid, d in back, not toward[d]))
            return sides[0]
        if blob is None:
            return None
        ahead = toward[self.heading]
        # Straight ahead and reached before a key could take effect: it is eaten anyway.
        if (blob.columns == 0 if dx == 0 else blob.rows == 0) and \
                (blob.rows * -dy > 0 if dx == 0 else blob.columns * dx > 0):
            return None
        wanted = [d for d in sides if toward[d] and d not in avoid]
        if wanted and not ahead:
            return wanted[0]
        if not ahead and not wanted and toward[opposite(self.heading)]:
            # The blob lies straight behind: go round.
            free = [d for d in sides if d not in avoid]
            return free[0] if free else None
        return None


def play_one(session, number, person, level, blobs_wanted, game_seconds, measure=False):
    key, tick = LEVELS[level]
    recording = session.record()
    recording.take(0.3)
    game = session.start_game()
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(game.pid),
                             "--name", "^Trelvix$"], capture_output=True, text=True,
                            timeout=10).stdout.split()[0]
    ear = Ear(recording, person)
    recording.take(0.1)
    ear.at = len(recording.frames)
    keyboard = Keyboard()
    player = Player(tick, person, keyboard)
    s.xdotool("key", key, "F2")
    meals = 0
    record_mark = None
    scored = False
    heard = []
    deadline = time.monotonic() + game_seconds
    try:
        while meals < blobs_wanted:
            # Ticks come every 160 ms or less while the game runs: two quiet seconds mean its
            # end was not told apart.
            cue = ear.next_cue(min(deadline, time.monotonic() + 2))
            if cue is None:
                heard.append("timeout" if time.monotonic() >= deadline else "silence")
                break
            heard.append(cue)
            if DEBUG:
                print("  %.2f %r" % (cue.heard_at % 1000, cue))
            if cue.kind == "end":
                break
            if cue.kind == "meal":
                meals += 1
                if meals == 1:
                    record_mark = s.wait_for_window_name(window, "Trelvix (H)", 5) == "Trelvix (H)"
                    # A slowed game ticks less often, never more: the time is a safe bound.
                    scored = cue.heard_at - heard[0].heard_at < TICKS_THAT_SCORE * tick
            player.hear(cue)
    finally:
        player.stop()
        keyboard.close()
        game.kill()
        game.wait(10)
        recording.process.terminate()
        recording.process.wait(10)
    ticks = sum(1 for cue in heard if isinstance(cue, Cue) and cue.kind in ("blob", "warning", "meal"))
    print("game %d: %d meal(s), %d ticks heard, ended by %r" %
          (number, meals, ticks, heard[-1] if heard else None), flush=True)
    if meals >= 1 and scored and not record_mark:
        message = "game %d: a chime was heard but the game shows no record" % number
        # Whole games are measured on: a misheard chime costs the player, not the run.
        check(measure, message)
        print(message)
    return meals


def check_first_game(session):
    """Never steered, a fresh launch's first game at Easy runs up into the top wall: 20 steps,
    each with its cue, then the end."""
    recording = session.record()
    recording.take(0.3)
    game = session.start_game()
    recording.take(0.1)
    start = len(recording.frames)
    s.xdotool("key", "F9", "F2")
    deadline = time.monotonic() + 15
    end = None
    while time.monotonic() < deadline and end is None:
        recording.take(0.2)
        frames = recording.frames[start:]
        for first, last in s.bursts(frames, gap_ms=15):
            piece = frames[first:min(last, first + LISTEN)]
            if last - first > s.RATE // 100 and abs(s.dominant_frequency(piece) - 523.25) < 6:
                end = first
                break
    game.kill()
    game.wait(10)
    recording.process.terminate()
    recording.process.wait(10)
    check(end is not None, "the first game did not end at the wall")
    frames = recording.frames[start:start + end]
    cues = [(first, last) for first, last in s.bursts(frames, gap_ms=15)
            if last - first > s.RATE // 100]
    warned = None
    for first, last in cues:
        piece = frames[first:last]
        low = [b for b in s.bursts(piece, gap_ms=5)
               if b[1] - b[0] > s.RATE // 100 and
               s.dominant_frequency(piece[b[0]:b[1]]) < 1.4 * s.WARNING_FREQUENCY]
        if low:
            warned = first + low[0][0]
            break
    lead = (end - warned) * 1000 / s.RATE if warned is not None else 0
    print("first game: %d of 20 step cues heard, the warning %.0f ms before the end" %
          (len(cues), lead), flush=True)
    check(len(cues) >= 19, "only %d of the first game's 20 step cues heard" % len(cues))
    check(lead >= 400, "the wall's warning came only %.0f ms before the end" % lead)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("games", nargs="?", type=int, default=10)
    parser.add_argument("--measure", action="store_true")
    parser.add_argument("--person", action="store_true")
    parser.add_argument("--level", choices=LEVELS, default="easy")
    parser.add_argument("--blobs", type=int, default=12)
    options = parser.parse_args()
    s.PROGRAM = s.os.path.abspath(options.program)
    s.under_own_session()
    games = options.games
    if options.measure:
        s.give_up_after(30 + games * (20 + 8 * options.blobs))
    else:
        # Within ctest's deadline for this test (500 s).
        s.give_up_after(480)
    session = s.Session()
    try:
        session.set_screen_reader(True)
        if options.measure:
            meals = [play_one(session, n, options.person, options.level, options.blobs,
                              8 * options.blobs, True) for n in range(1, games + 1)]
            print("%s, %s: first blob in %d of %d games, the second in %d, %.1f blobs a game "
                  "(%s)" % (options.level, "as a person" if options.person else "unlimited",
                            sum(1 for m in meals if m >= 1), games,
                            sum(1 for m in meals if m >= 2), sum(meals) / games, meals))
            return
        check_first_game(session)
        meals = [play_one(session, n, False, "easy", 2, 30) for n in range(1, games + 1)]
        first = sum(1 for m in meals if m >= 1)
        second = sum(1 for m in meals if m >= 2)
        print("first blob reached in %d of %d games, the second in %d" % (first, games, second))
        check(first * 10 >= 8 * games, "the first blob in fewer than 80% of the games")
        check(second * 10 >= 5 * games, "the second blob in fewer than half the games")
    finally:
        session.close()
    print("PASS")


if __name__ == "__main__":
    run(main)
