#!/usr/bin/python3
"""The sound cues as a player hears them, through a real sound server.

Under a session bus, an X server and a PulseAudio of its own (tests/e2e/sound_session.py):
- with the desktop's screen-reader status off, a game opens no audio stream and the sink stays
  silent;
- with it on, a game left to run straight up from a fresh start is recorded from the sink's
  monitor: every tick's cue says four columns left (the first blob's place from the start),
  its pitch falls from eleven rows above through the level tone (tick 12, the blob's row) to
  seven below, the warning grows from five steps before the wall, then the end;
- a game turned left at once hears the blob pass from the left through the centre to the right;
- without a sound server the game still plays, with one line on stderr.

Usage: sound_cues_test.py PROGRAM. Exits 77 (skipped) only when a server cannot start.
"""

import sys
import time

import numpy

import sound_session as s
from harness import check, run

WHOLE_RUN_SECONDS = 150
TICK = 0.16


# The recording is read in windows of 25 ms, 5 ms apart.
WINDOW = s.RATE * 25 // 1000
HOP = s.RATE * 5 // 1000


def steady_tones(frames):
    """(first frame, frequency, pan, label) of each window that holds one tone from end to end:
    sound in each of its 5 ms, and the same side and (above the warning's range) the same pitch
    in both halves as in the whole. A window where a cue begins or ends, or where one cue is cut off by the next,
    is left out. The label is the whole semitone and the column heard, or "warning"."""
    found = []
    for first in range(0, len(frames) - WINDOW + 1, HOP):
        window = frames[first:first + WINDOW]
        loudness = numpy.sqrt((window.reshape(5, -1, 2) ** 2).mean(axis=(1, 2)))
        if loudness.min() < 300:
            continue
        halves = numpy.split(window, 2)
        if abs(s.pan_of(halves[0]) - s.pan_of(halves[1])) > 0.03:
            continue
        frequency = s.dominant_frequency(window)
        pan = s.pan_of(window)
        if frequency < 1.4 * s.WARNING_FREQUENCY:
            found.append((first, frequency, pan, "warning"))
            continue
        # A window across a break in one tone (a stall that cut its wave) reads a pitch of its
        # own, though each half reads right.
        pitches = [s.dominant_frequency(half) for half in halves]
        if any(abs(pitch / frequency - 1) > 0.025 for pitch in pitches):
            continue
        found.append((first, frequency, pan,
                      (round(s.semitones_of(frequency)), s.columns_of(pan))))
    return found


def cues_of(frames):
    """Each cue of a recording: (start in ms, length in ms, pan, frequency). A busy machine
    tears a cue on its way to the server (silence inside it, for as long as the machine stalls)
    or runs two together (a late tick's cue cut off at once by the next one's): a cue is a run of
    steady windows of one label, at least two of them, and pieces of one label in a row are one
    torn cue (in the games played here no two ticks in a row sound alike)."""
    pieces = []
    for first, frequency, pan, label in steady_tones(frames):
        last = pieces[-1] if pieces else None
        if last and last["label"] == label and first - last["end"] <= HOP:
            last["end"] = first
            last["frequencies"].append(frequency)
            last["pans"].append(pan)
        else:
            pieces.append({"first": first, "end": first, "label": label,
                           "frequencies": [frequency], "pans": [pan]})
    found = []
    for piece in pieces:
        if len(piece["frequencies"]) < 2:
            continue
        cue = [piece["first"] * 1000 / s.RATE, (piece["end"] + WINDOW - piece["first"]) * 1000 /
               s.RATE, float(numpy.median(piece["pans"])),
               float(numpy.median(piece["frequencies"])), piece["label"]]
        if found and found[-1][4] == cue[4]:
            found[-1][1] = cue[0] + cue[1] - found[-1][0]
        else:
            found.append(cue)
    return [tuple(cue[:4]) for cue in found]


def play(session, keys, seconds):
    recording = session.record()
    recording.take(0.5)
    game = session.start_game()
    s.xdotool("key", "F9", *keys)
    recording.take(seconds)
    inputs = session.sink_inputs()
    game.terminate()
    game.wait(10)
    recording.take(0.3)
    return cues_of(recording.frames), inputs


def check_off(session):
    session.set_screen_reader(False)
    recording = session.record()
    game = session.start_game()
    s.xdotool("key", "F9", "F2")
    recording.take(2.0)
    # A busy machine may hand the monitor's sound over late: wait for a second of it.
    deadline = time.monotonic() + 10
    while len(recording.frames) < s.RATE and time.monotonic() < deadline:
        recording.take(0.1)
    heard = recording.frames
    inputs = session.sink_inputs()
    game.terminate()
    game.wait(10)
    # parec's own recording stream is a source output, not a sink input.
    check(inputs == "", "with no screen reader the game opened a stream: %r" % inputs)
    check(len(heard) > s.RATE // 2, "recorded only %d frames" % len(heard))
    check(abs(heard).max() == 0, "with no screen reader the sink was not silent")


def is_warning(cue):
    # The buzz lies below every blob tone (210 Hz and up), in the middle.
    return cue[3] < 1.4 * s.WARNING_FREQUENCY and abs(cue[2]) < 0.1


def check_straight_up(session):
    cues, inputs = play(session, ["F2"], 21 * TICK + 1.0)
    check(inputs != "", "the game opened no stream with the screen reader on")
    warnings = [i for i, cue in enumerate(cues) if is_warning(cue)]
    check(warnings, "no warning: %r" % cues)
    # The warning's pips follow the blob's tone from five steps before the wall; a busy machine
    # can tear one from its tone.
    blob = [cue for cue in cues[:warnings[-1]] if not is_warning(cue)]
    # Ticks 1 to 19 head up toward the wall: the blob stays four columns left and its row
    # comes down from 11 above to 7 below. On a busy machine a cue can be lost; every one heard
    # must be right, and those of the chosen ticks (1, 6, 12 in the blob's row, 19) are there.
    columns = [s.columns_of(cue[2]) for cue in blob]
    rows = [s.rows_of(s.semitones_of(cue[3])) for cue in blob]
    check(set(columns) == {-4}, "the blob is not heard four columns left: %r" % (blob,))
    check(rows == sorted(set(rows), reverse=True), "the rows heard: %r" % rows)
    for tick in (1, 6, 12, 19):
        check(12 - tick in rows, "tick %d (%d rows above) not heard: %r" % (tick, 12 - tick, rows))
    check(len(blob) >= 17, "only %d of 19 cues heard: %r" % (len(blob), blob))
    level = blob[rows.index(0)]
    check(abs(level[3] - s.LEVEL_FREQUENCY) < 3, "the blob's row is not the level tone: %r" %
          (level,))
    # The end's falling notes follow the warning, in the middle, from C5 down.
    end = cues[warnings[-1] + 1:]
    check(end and all(abs(cue[2]) < 0.1 for cue in end) and abs(end[0][3] - 523.25) < 5 and
          end[-1][0] + end[-1][1] - end[0][0] > 300, "no end after the wall: %r" % end)


def check_turned_left(session):
    cues, _ = play(session, ["F2", "Left"], 8 * TICK)
    columns = [s.columns_of(cue[2]) for cue in cues]
    # From three columns left after the first step (four, if the turn came a tick late)
    # through the blob's own column to the right.
    check(len(cues) >= 6 and columns[0] in (-3, -4) and {-1, 0, 1} <= set(columns) and
          columns == sorted(set(columns)), "the blob's side as the worm passes: %r" % (cues,))
    # The last cue may be cut short where the program was stopped.
    rows = {s.rows_of(s.semitones_of(cue[3])) for cue in cues[:-1]}
    check(rows in ({12}, {11}), "the blob's height changed while the worm ran along a row: %r" %
          (cues,))


def check_without_server(session):
    server = s.os.environ["PULSE_SERVER"]
    s.os.environ["PULSE_SERVER"] = "unix:" + s.os.path.join(session.work.name, "nothing-here")
    try:
        errors = s.os.path.join(session.work.name, "stderr")

        def said():
            with open(errors) as err:
                return [line for line in err.read().splitlines() if "trelvix" in line]

        with open(errors, "w") as out:
            game = session.start_game(stderr=out)
            s.xdotool("key", "F9", "F2")
            # The first game asks for the sound server, on a thread of its own, and plays on.
            deadline = time.monotonic() + 10
            while not said() and game.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(6 * TICK)
            check(game.poll() is None, "the program ended without a sound server")
            s.xdotool("key", "F4")
            time.sleep(0.3)
            check(game.poll() is None, "the program ended without a sound server")
            game.terminate()
            game.wait(10)
        lines = said()
        check(len(lines) == 1 and "sound" in lines[0], "stderr without a server: %r" % lines)
    finally:
        s.os.environ["PULSE_SERVER"] = server


def main():
    s.PROGRAM = s.os.path.abspath(sys.argv[1])
    s.under_own_session()
    s.give_up_after(WHOLE_RUN_SECONDS)
    session = s.Session()
    try:
        check_off(session)
        session.set_screen_reader(True)
        check_straight_up(session)
        check_turned_left(session)
        check_without_server(session)
        print("PASS")
    finally:
        session.close()


if __name__ == "__main__":
    run(main)
