"""Helpers for the play tests: a settings file written before the start,
taps on board points, keys, and the program's message boxes."""

import os
import subprocess
import time

import e2e
from e2e import check


def write_settings(session, values):
    """values: name -> int (dword) or str (text)."""
    folder = os.path.join(session.home, ".config", "Kalvano")
    os.makedirs(folder, exist_ok=True)
    lines = ["Windows Registry Editor Version 5.00", "", "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]"]
    for name, value in values.items():
        if isinstance(value, int):
            lines.append('"%s"=dword:%08x' % (name, value))
        else:
            lines.append('"%s"="%s"' % (name, value))
    with open(os.path.join(folder, "settings.reg"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def empty_board(session, size):
    path = os.path.join(session.root, "empty%d.sgf" % size)
    with open(path, "w") as f:
        f.write("(;GM[1]FF[4]SZ[%d])" % size)
    return path


class Board:
    """Screen positions of the board points of the main window."""

    def __init__(self, session, tool, window, size):
        self.session = session
        self.window = window
        self.columns, self.rows = e2e.board_grid(session.render(tool, empty_board(session, size), "empty%d" % size), size)

    def origin(self):
        x, y, _, height = self.session.geometry(self.window)
        return x, y + height - e2e.BOARD_HEIGHT

    def tap(self, row, col):
        x, y = self.origin()
        self.session.click(x + self.columns[col], y + self.rows[row])

    def stones(self):
        _, shot = self.session.screenshot(self.window, "stones")
        return e2e.read_stones(e2e.board_area(shot), self.columns, self.rows)


def key(session, window, name):
    code, _ = session.xdotool("windowfocus", "--sync", window, "key", "--clearmodifiers", name)
    check(code == 0, "xdotool could not press %s" % name)


def message_box(session, program, caption, timeout=10):
    """Waits for the message box with this caption and returns its window."""
    return e2e.wait_until(lambda: (boxes(session, program, caption) or [None])[0], timeout,
                          "the message box %r" % caption)


def boxes(session, program, caption):
    """The program's visible windows with this title (compared here: xdotool's
    name search does not match Cyrillic titles reliably)."""
    found = []
    for window in session.windows_of(program):
        code, out = session.xdotool("getwindowname", window)
        if code == 0 and out.rstrip("\n") == caption:
            found.append(window)
    return found


def answer(session, window, keyname="Return"):
    time.sleep(0.3)  # the box is painted and takes keys
    session.xdotool("windowfocus", "--sync", window)
    session.xdotool("key", keyname)


ENGINE_ERROR = "Работа gnugoce"  # the caption of the program's engine error box


def check_engine_alive(session, program):
    """Fails at once, with the end of the program's output (GNU Go's own
    messages land there too), when the program shows its engine error box
    instead of waiting out a move or a game that can no longer come."""
    if not boxes(session, program, ENGINE_ERROR):
        return
    tail = ""
    for path in session.log_paths:
        with open(path, "rb") as f:
            tail += "%s: %s\n" % (os.path.basename(path), f.read()[-2000:].decode(errors="replace"))
    shot = session.screenshot(boxes(session, program, ENGINE_ERROR)[0], "engine-error")[0]
    raise e2e.Failure("the program reported an engine error (%s); its output ends:\n%s" % (shot, tail))


def wait_playing(session, program, predicate, timeout, what):
    """wait_until for something the engine brings about; an engine error ends the wait."""
    def step():
        check_engine_alive(session, program)
        return predicate()
    return e2e.wait_until(step, timeout, what)


def no_box(session, program, caption):
    return not boxes(session, program, caption)


def save_as(session, program, main_window, path, keyname="s"):
    """Saves through the save dialog: the key bound to saving, the file
    name typed into the dialog, Enter."""
    before = set(session.windows_of(program))
    key(session, main_window, keyname)
    dialog = e2e.wait_until(lambda: (sorted(set(session.windows_of(program)) - before) or [None])[0], 10,
                            "the save dialog")
    time.sleep(0.5)
    session.screenshot(dialog, "save-dialog")
    session.xdotool("windowfocus", "--sync", dialog)
    session.xdotool("key", "ctrl+a")
    session.xdotool("type", "--delay", "5", path)
    session.xdotool("key", "Return")
    e2e.wait_until(lambda: os.path.exists(path), 10, "the saved file %s" % path)


def sgf_text(session, tool, path):
    result = subprocess.run([tool, "text", path], env=session.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=30)
    check(result.returncode == 0, "kalvano-tool text failed: %s" % result.stderr.decode(errors="replace"))
    return result.stdout.decode()
