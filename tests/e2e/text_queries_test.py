#!/usr/bin/python3
"""A screen reader's text queries, asked of the built program as Orca asks them.

A reader that moves by word or line asks for the text at, before and after its cursor, and its
cursor lands at the end of the text: Qt's own answer there is a loop that never ends, which froze
the game. This test plays a game to the name box, types a name, and asks the name box, every label
of every dialog and the status line for the text at, before and after every offset from 0 to the
length plus one, for every boundary type. Each query runs in a helper process and must answer
within a second: the test names the first that does not. It then checks that the game still
answers: each dialog closes on Enter, and a key turns the worm.

Usage: text_queries_test.py PROGRAM. Exits 77 (skipped) only when the accessibility bus cannot be
started; every wait has a deadline, and the whole run an alarm.
"""

import json
import os
import re
import select
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accessibility_test as a11y  # noqa: E402
from harness import check, fail, give_up_after, run, xdotool  # noqa: E402

WHOLE_RUN_SECONDS = 110
QUERY_SECONDS = 1.0
# Importing pyatspi and finding the program take the helper longer than one query.
HELPER_START_SECONDS = 15

BOUNDARIES = ["CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START",
              "LINE_END"]
SIDES = ["getTextBeforeOffset", "getTextAtOffset", "getTextAfterOffset"]


def find_window(pyatspi, pid, title):
    """The showing window `title` of the program `pid`; a window that has just closed can still
    be listed, and fail when asked."""
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            for app in pyatspi.Registry.getDesktop(0):
                if app is None or app.get_process_id() != pid:
                    continue
                for window in app:
                    if window is not None and window.name == title and \
                            window.getState().contains(pyatspi.STATE_SHOWING):
                        return window
        except Exception:  # noqa: BLE001 (gone while asked: look again)
            pass
        time.sleep(0.05)
    return None


def helper():
    """In the helper process: for each line "PID TITLE" on stdin, asks every object with text in
    the window TITLE of the program PID, announcing each query on stdout before it is asked and
    its answer once it came. One connection to the accessibility bus serves the whole run."""
    import pyatspi
    pyatspi.setTimeout(60000, 60000)

    def say(**what):
        print(json.dumps(what), flush=True)

    say(ready=True)
    for request in sys.stdin:
        pid, title = request.rstrip("\n").split(" ", 1)
        window = find_window(pyatspi, int(pid), title)
        if window is None:
            say(error="no window %r" % title)
            continue
        for node in a11y.walk(window):
            try:
                text = node.queryText()
            except NotImplementedError:
                continue
            whole = text.getText(0, -1)
            say(object=[node.getRoleName(), node.name, whole])
            for offset in range(len(whole) + 2):
                for boundary, name in enumerate(BOUNDARIES):
                    for side in SIDES:
                        say(ask="%s(%d, %s) of the %s %r" % (side, offset, name,
                                                            node.getRoleName(), whole))
                        answer = getattr(text, side)(offset, boundary)
                        say(got=[offset, boundary, side, answer[0], answer[1], answer[2]])
        say(done=True)


def expected_problems(whole, offset, boundary, side, text, start, end):
    """What is wrong with one answer, or None. Text that is there lies between its offsets, holds
    the offset (at), lies before it or after it; at the end there is no character but a last
    word, sentence and line; beyond the end, nothing. Where nothing is, Qt's offsets vary."""
    n = len(whole)
    kind = BOUNDARIES[boundary]
    if offset > n:
        return None if text == "" else "text beyond the end"
    if text and (not 0 <= start < end <= n or whole[start:end] != text):
        return "offsets that do not hold the text"
    if side == "getTextAtOffset":
        if offset < n and not (text and start <= offset < end):
            return "no item that holds the offset"
        if offset == n and kind == "CHAR" and text:
            return "a character at the end"
        if offset == n and kind != "CHAR" and n > 0 and not (text and end == n):
            return "not the last item at the end"
        if kind == "CHAR" and offset < n and (start, end) != (offset, offset + 1):
            return "not one character"
        if kind.startswith("LINE") and "\n" not in whole and n > 0 and (start, end) != (0, n):
            return "not the whole line"
    elif side == "getTextBeforeOffset" and text and end > offset:
        return "an item that does not lie before the offset"
    elif side == "getTextAfterOffset" and text and start <= offset:
        return "an item that does not lie after the offset"
    return None


def accessibility_bus_address():
    """The accessibility bus, named to the helper: left to find it through the session bus, a
    helper now and then fails to connect."""
    reply = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, timeout=15, text=True)
    found = re.search(r'string "([^"]+)"', reply.stdout)
    check(found, "no accessibility bus address: %r" % (reply.stderr or reply.stdout))
    return found.group(1)


class HelperDidNotStart(Exception):
    pass


class Helper:
    """The helper process, whose every answer is read with a deadline."""

    def __init__(self):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--ask"], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self.errors,
            env=dict(os.environ, AT_SPI_BUS_ADDRESS=accessibility_bus_address()))
        self.buffer = b""
        self.started = False
        self.line(HELPER_START_SECONDS, "the helper to connect")

    def line(self, seconds, waiting_for):
        deadline = time.monotonic() + seconds
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                self.stop()
                fail("no answer within %.0f s to %s: the program hangs" % (seconds, waiting_for))
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                self.stop()
                if not self.started:
                    raise HelperDidNotStart()
                self.errors.seek(0)
                fail("the helper ended while waiting for %s (exit %s): %s" %
                     (waiting_for, self.process.returncode,
                      self.errors.read().decode(errors="replace")[-2000:]))
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        self.started = True
        return json.loads(line)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(10)

    def ask(self, game, title):
        """Runs every query of the window `title`; returns the objects asked as (role, name,
        text)."""
        self.process.stdin.write(("%d %s\n" % (game.pid, title)).encode())
        self.process.stdin.flush()
        objects = []
        queries = 0
        asked = "the first query of %r" % title
        message = self.line(HELPER_START_SECONDS, asked)
        current = None
        while "done" not in message:
            check("error" not in message, message.get("error", ""))
            if "object" in message:
                current = message["object"]
                objects.append(tuple(current))
                message = self.line(QUERY_SECONDS, "the next query after " + asked)
                continue
            asked = message["ask"]
            answer = self.line(QUERY_SECONDS, asked)["got"]
            queries += 1
            offset, boundary, side, text, start, end = answer
            problem = expected_problems(current[2], offset, boundary, side, text, start, end)
            check(problem is None, "%s answered %r: %s" % (asked, (text, start, end), problem))
            message = self.line(QUERY_SECONDS, "the next query after " + asked)
        print("%r: %d queries of %d objects answered" % (title, queries, len(objects)))
        return objects


def start_helper():
    # Now and then a new client fails to connect to the accessibility bus: not the program's
    # fault, so that alone is tried again.
    for _ in range(3):
        try:
            return Helper()
        except HelperDidNotStart:
            print("the helper did not connect; again")
    fail("the helper never connected to the accessibility bus")


def roles(objects, role):
    return [name_and_text for (r, *name_and_text) in objects if r == role]


def close_on_enter(bus, game, title):
    window = bus.window(title)
    a11y.focus(game, title)
    xdotool("key", "Return")
    bus.wait_for("%r to close on Enter" % title, lambda: not bus.showing(window))


def blob_value(status):
    match = re.fullmatch(r"Score \d+, best \d+, blob worth (\d+)", a11y.text_of(status) or "")
    return match and int(match.group(1))


def check_the_worm_turns(bus, game, status, helper):
    """A new game, paused at once and continued with Right: the worm, heading up from the middle
    of the board, turns and meets the right wall within a few ticks, not the top one."""
    a11y.focus(game, "Trelvix")
    xdotool("key", "F2")
    bus.wait_for("the new game", lambda: blob_value(status) is not None)
    # A key pressed while no game ran (Alt, for the menu) holds until the first completed tick.
    first = blob_value(status)
    bus.wait_for("the first tick", lambda: (blob_value(status) or first) < first)
    bus.events.clear()
    xdotool("key", "F3")
    bus.wait_for("the pause", lambda: "Paused" in [event[2] for event in bus.events])
    helper.ask(game, "Trelvix")
    paused_at = blob_value(status)
    xdotool("key", "F3", "Right")
    last = [paused_at]

    def ended():
        value = blob_value(status)
        if value is None:
            return True
        last[0] = value
        return False
    bus.wait_for("the end of the game", ended, 15)
    ticks = paused_at - last[0]
    # Ten squares to the right wall from the start, at least fifteen to the top one.
    check(ticks <= 12, "the worm ran %d ticks after Right: it did not turn" % ticks)


def main():
    program = os.path.abspath(sys.argv[1])
    a11y.under_own_session("TRELVIX_A11Y_SESSION")
    give_up_after(WHOLE_RUN_SECONDS)
    xvfb = a11y.start_xvfb()
    game = None
    helper = None
    workdir = tempfile.TemporaryDirectory()
    try:
        a11y.start_accessibility_bus()
        import pyatspi
        pyatspi.setTimeout(5000, 15000)
        helper = start_helper()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("QT_QPA_PLATFORM", None)
        bus = a11y.Bus(pyatspi)
        bus.listen("object:state-changed:showing")
        for _ in range(3):
            game = subprocess.Popen([program], cwd=workdir.name, env=env)
            bus.process = game
            frame = bus.window("Trelvix")
            status, _ = a11y.check_main_window(bus, frame)
            a11y.focus(game, "Trelvix")
            try:
                # What is heard is the other test's; this one only needs the name box.
                a11y.play(bus, status, heard_in_order=False)
                break
            except a11y.MissedTheTurn as missed:
                print("again: %s" % missed)
                game.kill()
                game.wait(10)
        else:
            fail("missed the turn three times")

        # Orca's freeze: a name typed, the cursor at its end.
        a11y.focus(game, "High Score Table")
        xdotool("type", "--delay", "20", "Ann Lee")
        xdotool("key", "ctrl+Left", "ctrl+Right")
        objects = helper.ask(game, "High Score Table")
        check([text for _, text in roles(objects, "text")] == ["Ann Lee"],
              "the name box offers %r" % roles(objects, "text"))
        check(roles(objects, "label"), "the name dialog's label offers no text")
        close_on_enter(bus, game, "High Score Table")

        objects = helper.ask(game, "High Scores")
        close_on_enter(bus, game, "High Scores")

        a11y.focus(game, "Trelvix")
        xdotool("key", "F1")
        bus.window("Instructions...")
        objects = helper.ask(game, "Instructions...")
        check(len(roles(objects, "label")) == 10, "the instructions' labels offer %r" %
              roles(objects, "label"))
        close_on_enter(bus, game, "Instructions...")

        a11y.focus(game, "Trelvix")
        xdotool("key", "alt")
        bus.pump(0.3)
        xdotool("key", "Left", "Down", "Up", "Return")
        bus.window("About")
        objects = helper.ask(game, "About")
        check(len(roles(objects, "label")) == 3, "About's labels offer %r" %
              roles(objects, "label"))
        close_on_enter(bus, game, "About")

        check_the_worm_turns(bus, game, status, helper)
        print("PASS")
    finally:
        if helper is not None:
            helper.stop()
        if game is not None and game.poll() is None:
            game.kill()
            game.wait(10)
        xvfb.terminate()
        xvfb.wait(10)
        workdir.cleanup()


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--ask":
        try:
            helper()
        except Exception as error:  # noqa: BLE001 (told to the test, which fails with it)
            print(json.dumps({"error": "the helper failed: %r" % error}), flush=True)
        sys.exit(0)
    run(main)
