#!/usr/bin/python3
"""A player by ear: a bot that sees nothing plays Trelvix at Easy from the sound cues alone.

It reads neither pixels nor the status line: only the sink's monitor of a sound server of the
test's own (tests/e2e/sound_session.py), with the desktop's screen-reader status on. From each
tick's cue it takes the blob's side (the pan), its height (the pitch) and the warning, and
steers with the arrow keys through xdotool: toward the blob's row, then along it, never straight
back, and aside when warned. It counts meals by their chime. Each game starts the program
afresh; the harness checks the first meal also by the window's record mark.

Usage: ear_player_test.py PROGRAM [GAMES]. Passes when the first blob is reached in at least
80% of the games and the second in at least 50% (10 games unless told). Exits 77 (skipped)
only when a server cannot start.
"""

import subprocess
import sys
import time

import numpy

import sound_session as s
from harness import check, run

UP, RIGHT, DOWN, LEFT = range(4)
KEYS = {UP: "Up", RIGHT: "Right", DOWN: "Down", LEFT: "Left"}
STEP = {UP: (0, -1), RIGHT: (1, 0), DOWN: (0, 1), LEFT: (-1, 0)}
# A cue is read from its first 25 ms; a run of sound ends after 15 ms of silence.
LISTEN = s.RATE * 25 // 1000
QUIET = s.RATE * 15 // 1000
LOUD = 300
GAME_SECONDS = 30


def opposite(direction):
    return (direction + 2) % 4


class Ear:
    """Hears the cues as they arrive and tells what each one is."""

    def __init__(self, recording):
        self.recording = recording
        self.at = 0
        self.onset = None

    def next_cue(self, deadline):
        """Waits for the next cue; returns ("blob", columns, rows), ("warning",), ("meal",),
        ("end",), ("other", frequency) or None at the deadline."""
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
            piece = frames[self.onset:self.onset + LISTEN]
            self.at = self.onset + LISTEN
            self.onset = None
            self.wait_for_quiet(deadline)
            return self.read(piece)
        return None

    def wait_for_quiet(self, deadline):
        """Skips the rest of the sound just read, up to QUIET frames of silence."""
        while time.monotonic() < deadline:
            frames = self.recording.frames
            tail = numpy.abs(frames[self.at:]).max(axis=1) > LOUD
            loud = numpy.flatnonzero(tail)
            last = int(loud[-1]) + 1 if len(loud) else 0
            if len(tail) - last >= QUIET:
                self.at += last
                return
            self.recording.take(0.005)

    @staticmethod
    def read(piece):
        frequency = s.dominant_frequency(piece)
        pan = s.pan_of(piece)
        if frequency < 1.4 * s.WARNING_FREQUENCY and abs(pan) < 0.1:
            return ("warning",)
        semitones = s.semitones_of(frequency)
        if abs(pan) < 0.1 and abs(frequency - 880) < 10:
            return ("meal",)
        if abs(pan) < 0.1 and abs(frequency - 523.25) < 6:
            return ("end",)
        if s.on_grid(semitones):
            return ("blob", s.columns_of(pan), s.rows_of(semitones))
        return ("other", frequency)


class Player:
    """Steers from what it hears; knows only the start (the middle of the board's lower half,
    heading up) and its own keys."""

    def __init__(self):
        self.heading = UP
        self.column, self.row = 20, 20

    def step(self):
        dx, dy = STEP[self.heading]
        self.column += dx
        self.row += dy

    def aside(self):
        """The turn away from the nearer wall, by dead reckoning."""
        if self.heading in (UP, DOWN):
            return LEFT if self.column >= 15 else RIGHT
        return UP if self.row >= 15 else DOWN

    def choose(self, columns, rows, warning):
        want = []
        if rows > 0:
            want.append(UP)
        elif rows < 0:
            want.append(DOWN)
        if columns > 0:
            want.append(RIGHT)
        elif columns < 0:
            want.append(LEFT)
        if self.heading in want and not warning:
            return None
        options = [d for d in want if d != opposite(self.heading) and d != self.heading]
        if options:
            return options[0]
        if warning or want:
            return self.aside()
        return None

    def press(self, direction):
        s.xdotool("key", KEYS[direction])
        self.heading = direction


def play_one(session, number):
    recording = session.record()
    recording.take(0.3)
    game = session.start_game()
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(game.pid),
                             "--name", "^Trelvix$"], capture_output=True, text=True,
                            timeout=10).stdout.split()[0]
    ear = Ear(recording)
    ear.at = len(recording.take(0.1))
    player = Player()
    s.xdotool("key", "F9", "F2")
    meals = 0
    record_mark = False
    heard = []
    deadline = time.monotonic() + GAME_SECONDS
    last = None
    try:
        while meals < 2:
            cue = ear.next_cue(deadline)
            if cue is None:
                heard.append("timeout")
                break
            heard.append(cue)
            if cue[0] == "end":
                break
            player.step()
            if cue[0] == "meal":
                meals += 1
                if meals == 1:
                    record_mark = s.wait_for_window_name(window, "Trelvix (H)", 5) == "Trelvix (H)"
                continue
            if cue[0] == "warning":
                columns, rows = last if last else (0, 0)
                turn = player.choose(columns, rows, True)
            elif cue[0] == "blob":
                last = cue[1:]
                turn = player.choose(cue[1], cue[2], False)
            else:
                continue
            if turn is not None:
                player.press(turn)
    finally:
        game.kill()
        game.wait(10)
        recording.process.terminate()
        recording.process.wait(10)
    ticks = sum(1 for cue in heard if cue[0] in ("blob", "warning", "meal"))
    print("game %d: %d meal(s), record mark %s, %d ticks heard, ended by %r" %
          (number, meals, "yes" if record_mark else "no", ticks, heard[-1] if heard else None))
    if meals >= 1:
        check(record_mark, "game %d: a chime was heard but the game shows no record" % number)
    return meals


def main():
    s.PROGRAM = s.os.path.abspath(sys.argv[1])
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    s.under_own_session()
    s.give_up_after(30 + games * (GAME_SECONDS + 15))
    session = s.Session()
    try:
        session.set_screen_reader(True)
        meals = [play_one(session, number) for number in range(1, games + 1)]
    finally:
        session.close()
    first = sum(1 for m in meals if m >= 1)
    second = sum(1 for m in meals if m >= 2)
    print("first blob reached in %d of %d games, the second in %d" % (first, games, second))
    check(first * 10 >= 8 * games, "the first blob in fewer than 80% of the games")
    check(second * 10 >= 5 * games, "the second blob in fewer than half the games")
    print("PASS")


if __name__ == "__main__":
    run(main)
