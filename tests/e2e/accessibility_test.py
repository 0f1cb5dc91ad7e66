#!/usr/bin/python3
"""The built program as a screen reader sees it, on a real accessibility bus.

Starts a virtual X server and, under a D-Bus session of its own, the accessibility bus; runs the
program in a temporary directory with Qt's accessibility bridge on; reads its tree with pyatspi
and checks that every control a player meets has a name and a fitting role; then plays a short
game while listening to the bus, and checks that a screen reader is told the few things that
matter (the meal, the record, pause and continue, the end) and not every tick.

Usage: accessibility_test.py PROGRAM. Exits 77 (skipped) only when the accessibility bus cannot
be started; every wait has a deadline, and the whole run an alarm.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

from harness import (check, fail, give_up_after, run, skip, start_xvfb, under_own_session,
                     xdotool)

WHOLE_RUN_SECONDS = 100


def start_accessibility_bus():
    """Asks the session bus for the accessibility bus, which starts it."""
    try:
        reply = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True, timeout=15, text=True)
    except (OSError, subprocess.TimeoutExpired) as error:
        skip("the accessibility bus did not start: %s" % error)
    if reply.returncode != 0 or "unix:" not in reply.stdout:
        skip("the accessibility bus did not start: " + (reply.stderr or reply.stdout).strip())


def focus(process, title):
    """Gives the keyboard to the window `title` of `process`: without a window manager nothing
    gives it to a new dialog, or back to the main window when one closes."""
    found = subprocess.run(["xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                            str(process.pid), "--name", "^%s$" % re.escape(title)],
                           capture_output=True, text=True, timeout=10).stdout.split()
    check(found, "no window %r to type in" % title)
    xdotool("windowfocus", "--sync", found[0])


class Bus:
    """The program's side of the accessibility bus, read through pyatspi."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.process = None
        self.events = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()

    def pump(self, seconds=0.0):
        """Lets pyatspi deliver events for `seconds`."""
        end = time.monotonic() + seconds
        while True:
            while self.context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.005)

    def wait_for(self, what, condition, seconds=10):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            check(self.process.poll() is None, "the program ended while waiting for " + what)
            found = condition()
            if found:
                return found
            self.pump(0.02)
        fail("timed out waiting for " + what)

    def application(self):
        def find():
            desktop = self.pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None
        return self.wait_for("the program on the accessibility bus", find, 20)

    def window(self, title):
        def find():
            for window in self.application():
                if window is not None and window.name == title and self.showing(window):
                    return window
            return None
        return self.wait_for("the window " + repr(title), find)

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def listen(self, *kinds):
        for kind in kinds:
            self.pyatspi.Registry.registerEventListener(self.record, kind)

    def record(self, event):
        try:
            if event.host_application.get_process_id() != self.process.pid:
                return
            source = event.source
            self.events.append((event.type, role_of(source), source.name,
                                event.detail1, str(event.any_data)))
        except Exception as error:  # an object gone before it was read is still an event
            self.events.append((event.type, "?", "?", 0, str(error)))


def role_of(node):
    """The node's role, named as pyatspi's table names its number: at-spi's own names change
    between versions (2.56 calls a push button "button")."""
    import pyatspi
    return pyatspi.role.ROLE_NAMES.get(node.getRole(), node.getRoleName())


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


# Roles whose name the reader needs; containers (fillers, panels without a caption), separators
# and the menu bar are said by their role alone.
NAMED_ROLES = {"frame", "dialog", "menu", "popup menu", "menu item", "check menu item",
               "radio menu item", "push button", "text", "entry", "list", "list item", "label",
               "canvas", "status bar", "table cell"}


def check_names(root, where):
    """Every control under `root` has a name and a role; returns them by role."""
    found = {}
    for node in walk(root):
        role = role_of(node)
        check(role and role != "unknown", "%s: an object without a role: %r" % (where, node.name))
        found.setdefault(role, []).append(node)
        if role in NAMED_ROLES:
            # The list's empty spacer line is an empty row, read as blank.
            if role in ("list item", "table cell") and text_of(node) in ("", None):
                continue
            check(node.name.strip(), "%s: a %s without a name" % (where, role))
    return found


def names(nodes):
    return [node.name for node in nodes]


def top_down(nodes):
    """The nodes in the order a reader meets them on screen: by line, then left to right."""
    def at(node):
        x, y, _, _ = node.queryComponent().getExtents(0)
        return (y, x)
    return sorted(nodes, key=at)


def check_main_window(bus, frame):
    found = check_names(frame, "main window")
    check(role_of(frame) == "frame", "the main window is not a frame")
    menus = names(found.get("popup menu", []))
    check(menus == ["File", "Options", "Help"], "menus: %r" % menus)
    items = names(found.get("menu item", []) + found.get("check menu item", []) +
                  found.get("radio menu item", []))
    for caption in ["New Game", "Pause Game", "End Game", "View High Scores", "Exit", "Easy",
                    "Medium", "Tricky", "Impossible", "Instructions...", "About..."]:
        check(caption in items, "no menu item %r among %r" % (caption, items))
    check(names(found.get("canvas", [])) == ["Board"], "the board: %r" % found.get("canvas"))
    check(names(found.get("panel", [])) == ["Trelvix v1.0"], "the idle panel's caption")
    bars = found.get("status bar", [])
    check(names(bars) == ["Status line"], "the status line: %r" % names(bars))
    check(len(found.get("notification", [])) == 1, "no notification object for announcements")
    return bars[0], found["notification"][0]


def check_dialog(bus, title, roles):
    """The dialog `title` is shown modally, every control in it is named, and its whole static
    text is reachable from it; returns the controls by role."""
    dialog = bus.window(title)
    check(role_of(dialog) == "dialog", "%r is a %s" % (title, role_of(dialog)))
    check(dialog.getState().contains(bus.pyatspi.STATE_MODAL), "%r is not modal" % title)
    found = check_names(dialog, title)
    for role in roles:
        check(found.get(role), "%r has no %s" % (title, role))
    check_static_text(bus, dialog, found.get("label", []))
    return found


def check_static_text(bus, dialog, labels):
    """Every label of `dialog` is read whole: as the name of the control it labels, or else in
    the dialog's description, in the order of the screen. Each is related to something, so that
    Orca reads the description instead of the labels of three words or more."""
    description = dialog.description
    at = 0
    for label in labels:
        targets = [relation.getTarget(i) for relation in label.getRelationSet()
                   if relation.getRelationType() == bus.pyatspi.RELATION_LABEL_FOR
                   for i in range(relation.getNTargets())]
        check(targets, "%r: the label %r is related to nothing" % (dialog.name, label.name))
        if role_of(targets[0]) != "dialog":
            check(targets[0].name == label.name, "%r names %r" % (label.name, targets[0].name))
            continue
        found = description.find(label.name.strip(), at)
        check(found >= 0, "%r: the description %r lacks %r (or not in order)" %
              (dialog.name, description, label.name))
        at = found + len(label.name.strip())


def wait_for_the_menu_bar(bus, since):
    """Waits until the menu bar, entered with Alt after the event `since`, has File focused."""
    bus.wait_for("the menu bar to take the keys", lambda: [
        e for e in bus.events[since:] if e[0].startswith("object:state-changed:focused") and
        e[2] == "File" and e[3] == 1])


class MissedTheTurn(Exception):
    pass


def play(bus, status, heard_in_order=True):
    """A game with one meal, a pause and a death at the wall, listened to; returns the name
    dialog that asks for the record's holder. With `heard_in_order`, the events are gathered
    once the window has said it is idle, and each command waits until the one before is heard."""
    def tick():
        # The status line on screen reads "1UP:0, HS:0, B:90"; a reader is given words.
        match = re.fullmatch(r"Score (\d+), best (\d+), blob worth (\d+)", text_of(status) or "")
        return match and (int(match.group(1)), int(match.group(3)))

    # The window, given the keyboard with no game running, says so; that is heard before play.
    if heard_in_order:
        bus.wait_for("the idle window's caption",
                     lambda: "Trelvix v1.0" in announced(bus.events))
    bus.pump(0.2)
    bus.events.clear()
    # Easy: 160 ms between ticks leaves time to turn on the right one. Each command is heard on
    # its own.
    xdotool("key", "F9")
    if heard_in_order:
        bus.wait_for("the level to be heard", lambda: announced(bus.events))
    # A menu half opened (Alt tapped, the arrows not taken) must give every key of the game
    # back to the game, and tell a reader nothing when it does.
    alt_at = len(bus.events)
    xdotool("key", "alt")
    if heard_in_order:
        wait_for_the_menu_bar(bus, alt_at)
    xdotool("key", "F2")
    # From a fresh start the blob lies 12 squares up and 4 left of the head, worth 90; each
    # tick lowers its value by one, so the value tells the tick.
    bus.wait_for("the twelfth tick", lambda: tick() and tick()[1] <= 78)
    if tick()[1] != 78:
        raise MissedTheTurn("read the status line too late: %r" % (tick(),))
    xdotool("key", "Left")
    # One reading: the line is cleared when the worm hits the wall, perhaps between two.
    bus.wait_for("the meal or the wall", lambda: (lambda now: now is None or now[0] > 0)(tick()))
    if tick() is None:
        raise MissedTheTurn("turned too late, the worm missed the blob")
    check(tick()[0] == 74, "the meal scored %r" % (tick(),))
    check(status.name == "Status line", "the status line's name changed to %r" % status.name)
    xdotool("key", "F3")
    bus.wait_for("the pause", lambda: ("Paused" in [e[2] for e in bus.events]))
    paused_at = tick()
    bus.pump(0.5)
    check(tick() == paused_at, "the game ticked while paused")
    xdotool("key", "F3")
    # The worm runs into the left wall and the name dialog asks for the new record's holder.
    window = bus.window("High Score Table")
    bus.pump(0.2)
    return window


def announced(events):
    return [e[2] for e in events if e[0] == "object:state-changed:showing" and
            e[1] == "notification"]


def check_game_events(events, ticks):
    heard = announced(events)
    check(heard == ["Easy", "New game", "Score 74. High score", "Paused", "Continued",
                    "Game over, score 74"], "announcements: %r" % heard)
    menu_bar = [e for e in events if e[1] == "menu bar" and "focus" in e[0]]
    check(not menu_bar, "the menu bar was said to take the focus during play: %r" % menu_bar)
    from_status = [e for e in events if e[1] == "status bar"]
    check(not from_status, "the status line sent events: %r" % from_status[:5])
    # A name that changed at every tick would be read out at every tick.
    name_changes = [e for e in events if e[0] == "object:property-change:accessible-name"]
    check(len(name_changes) < 5, "name changes during play: %r" % name_changes)
    # The record is announced; the caption's "(H)" is not read out again as the window's name.
    check(not [e for e in name_changes if e[1] == "frame"],
          "the window's name changed during play: %r" % name_changes)
    # The game lasted some 35 ticks; far fewer events than that came from the program.
    check(len(events) < ticks, "%d events for %d ticks: %r" % (len(events), ticks, events))


def check_between_the_dialogs(events):
    """From the name given to the list shown: the main window, in front for a moment between
    the two dialogs, says nothing, and the new entry is no notification (a reader reads a
    notification with its dialog's title, which it reads anyway as the dialog comes up)."""
    heard = announced(events)
    check(not heard, "notifications between the name and the list: %r" % heard)


def main():
    program = os.path.abspath(sys.argv[1])
    under_own_session("TRELVIX_A11Y_SESSION")
    give_up_after(WHOLE_RUN_SECONDS)
    xvfb = start_xvfb()
    game = None
    workdir = tempfile.TemporaryDirectory()
    try:
        start_accessibility_bus()
        import pyatspi
        pyatspi.setTimeout(5000, 15000)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("QT_QPA_PLATFORM", None)
        bus = Bus(pyatspi)
        bus.listen("object:property-change", "object:state-changed:showing",
                   "object:text-changed", "object:state-changed:checked",
                   "object:state-changed:focused", "focus:")
        for _ in range(3):
            # The turn must fall between two ticks 160 ms apart; on a busy machine the key can
            # come late, and only a fresh program places the first blob where expected.
            game = subprocess.Popen([program], cwd=workdir.name, env=env)
            bus.process = game

            frame = bus.window("Trelvix")
            status, notification = check_main_window(bus, frame)
            check(text_of(status) == "", "the idle status line reads %r" % text_of(status))
            focus(game, "Trelvix")

            started = time.monotonic()
            try:
                play(bus, status)
                break
            except MissedTheTurn as missed:
                print("again: %s" % missed)
                game.kill()
                game.wait(10)
        else:
            fail("missed the turn three times")
        ticks = int((time.monotonic() - started) / 0.16)
        game_events = len(bus.events)
        check_game_events(list(bus.events), ticks)
        check(notification.name == "Game over, score 74", "the notification reads %r" %
              notification.name)

        found = check_dialog(bus, "High Score Table", ["label", "text", "push button"])
        entry = found["text"][0]
        check(entry.name.startswith("Congratulations"), "the name box is named %r" % entry.name)
        check(names(found["push button"]) == ["OK"], "buttons: %r" % names(found["push button"]))
        focus(game, "High Score Table")
        xdotool("type", "--delay", "20", "Ann")
        named_at = len(bus.events)
        xdotool("key", "Return")

        found = check_dialog(bus, "High Scores", ["list", "push button"])
        check(names(found["list"]) == ["High score table"], "the list: %r" % names(found["list"]))
        # Only the scores are items; the header is the list's column header, the blank line
        # below it nothing.
        scores = found["list"][0]
        check(names(found.get("list item", [])) == ["1, Ann, 74, new entry"] and
              scores.childCount == 1, "the list's items read %r" % names(found["list"][0]))
        header = scores.queryTable().getColumnHeader(0)
        check(header is not None and header.name == "Pos, Name, Score",
              "the list's column header: %r" % (header and header.name))
        check(bus.window("High Scores").description == "1, Ann, 74, new entry",
              "the list's dialog is described as %r" % bus.window("High Scores").description)
        bus.pump(0.5)
        check_between_the_dialogs(bus.events[named_at:])
        check(sorted(names(found["push button"])) == ["Clear List", "OK"], "buttons: %r" %
              names(found["push button"]))
        focus(game, "High Scores")
        xdotool("key", "Return")
        bus.wait_for("the list to close", lambda: not bus.showing(found["list"][0]))

        focus(game, "Trelvix")
        xdotool("key", "F1")
        found = check_dialog(bus, "Instructions...", ["label", "push button"])
        labels = found["label"]
        check(names(labels) == names(top_down(labels)),
              "the instructions are read as %r" % names(labels))
        check(labels[-1].name == "Use the arrow keys to manouver the worm.",
              "the instructions end with %r" % labels[-1].name)
        focus(game, "Instructions...")
        xdotool("key", "Return")
        bus.wait_for("the instructions to close", lambda: not bus.showing(labels[0]))

        # About has no shortcut: the menu bar, reached from the keyboard.
        focus(game, "Trelvix")
        alt_at = len(bus.events)
        xdotool("key", "alt")
        wait_for_the_menu_bar(bus, alt_at)
        xdotool("key", "Left", "Down", "Up", "Return")
        found = check_dialog(bus, "About", ["label", "push button"])
        check(names(found["label"])[0] == "Trelvix v1.0", "About reads %r" %
              names(found["label"]))
        about = bus.window("About").description
        check(about == "Trelvix v1.0 by Worm Works\nE-mail: trelvix@example.org",
              "About is described as %r" % about)
        print("PASS: %d objects in the main window; %d events in a game of %d ticks" %
              (sum(1 for _ in walk(frame)), game_events, ticks))
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait(10)
        xvfb.terminate()
        xvfb.wait(10)
        workdir.cleanup()


if __name__ == "__main__":
    run(main)
