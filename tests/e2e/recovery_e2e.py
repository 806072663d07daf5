#!/usr/bin/env python3
"""Nothing lost when the program dies: three moves clicked onto a 9 x 9 game,
the program killed with SIGKILL, started again, the recovery question
answered Yes, and the three stones are back on the board, with the game
still unsaved under its old file name (the copy is kept on, naming it).
Killed once more and started with a file to open, it restores the game
first and asks before replacing it."""

import os
import signal
import stat
import time
import urllib.parse

import e2e
from e2e import check

# (column, row) on the board, and how the tool prints the position.
MOVES = [(2, 2), (6, 6), (6, 2)]
QUESTION_CAPTION = "Восстановление"
OPEN_CAPTION = "Открыть"  # the unsaved-changes question before opening a file


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        game = os.path.join(session.root, "game (1) [x].sgf")
        with open(game, "w") as f:
            f.write("(;GM[1]FF[4]SZ[9])")
        folder = os.path.join(session.env["XDG_STATE_HOME"], "Kalvano")
        copy = os.path.join(folder, "recovery.sgf")
        columns, rows = e2e.board_grid(session.render(args.tool, game, "empty9"), 9)

        first = session.spawn([args.app, game], "first")
        window = session.main_window(first)
        session.settle(window, "opened")
        check(not os.path.exists(copy), "a copy exists before any change")
        x0, y0, _, height = session.geometry(window)
        top = y0 + height - e2e.BOARD_HEIGHT
        for col, row in MOVES:
            session.click(x0 + columns[col], top + rows[row])
        expected = expected_board()

        def copy_has_moves():
            return os.path.exists(copy) and session.board_text(args.tool, copy, 99) == expected
        e2e.wait_until(copy_has_moves, 10, "the recovery copy with the three moves")
        check(stat.S_IMODE(os.stat(copy).st_mode) == 0o600, "copy mode %o" % stat.S_IMODE(os.stat(copy).st_mode))
        check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700, "folder mode %o" % stat.S_IMODE(os.stat(folder).st_mode))
        session.screenshot(window, "before-kill")
        os.kill(first.pid, signal.SIGKILL)
        first.wait(10)
        check(os.path.exists(copy), "the copy went with the killed program")

        second = session.spawn([args.app], "second")
        answer(session, second, QUESTION_CAPTION, "Return")

        window = session.main_window(second)
        _, shot = session.settle(window, "restored")
        stones = e2e.read_stones(e2e.board_area(shot), columns, rows)
        check(stones == expected, "restored position on screen:\n%s" % "\n".join(stones))

        # Still unsaved (a saved game's copy would go within half a second)
        # and still the old file's.
        time.sleep(3 * 0.5)
        check(header(copy) is not None, "the copy went: the restored game is not marked unsaved")
        name = urllib.parse.unquote(header(copy).split(" path=", 1)[1])
        check(name == game, "the restored game is named %r, expected %r" % (name, game))
        check(session.board_text(args.tool, copy, 99) == expected, "the kept copy lost moves")
        with open(game) as f:
            check(f.read() == "(;GM[1]FF[4]SZ[9])", "the old file was written to")
        check(second.poll() is None, "the program exited")

        # Killed again, and started with another file: the restored game is
        # not dropped for it unasked (the unsaved-changes question; Cancel).
        os.kill(second.pid, signal.SIGKILL)
        second.wait(10)
        other = os.path.join(session.root, "other.sgf")
        with open(other, "w") as f:
            f.write("(;GM[1]FF[4]SZ[13])")
        third = session.spawn([args.app, other], "third")
        answer(session, third, QUESTION_CAPTION, "Return")
        answer(session, third, OPEN_CAPTION, "Escape")
        window = session.main_window(third)
        _, shot = session.settle(window, "kept")
        stones = e2e.read_stones(e2e.board_area(shot), columns, rows)
        check(stones == expected, "after Cancel on the command-line file:\n%s" % "\n".join(stones))
        check(third.poll() is None, "the program exited")


def box(session, process, caption):
    # xdotool's name search matches more than the title asked for.
    for window in session.windows_of(process):
        if session.title(window, gone_ok=True) == caption:
            return window
    return None


def answer(session, process, caption, key):
    """Waits for the message box with this caption and presses key in it."""
    window = e2e.wait_until(lambda: box(session, process, caption), 20, "the %r message box" % caption)
    # The box may be mapped a moment before it can take the focus.
    e2e.wait_until(lambda: session.xdotool("windowfocus", "--sync", window)[0] == 0, 10,
                   "the %r box to take the focus" % caption)
    session.screenshot("root", "box")
    code, _ = session.xdotool("key", key)
    check(code == 0, "could not press %s" % key)
    e2e.wait_until(lambda: not box(session, process, caption), 10, "the %r box to close" % caption)


def expected_board():
    board = [["."] * 9 for _ in range(9)]
    for i, (col, row) in enumerate(MOVES):
        board[row][col] = "X" if i % 2 == 0 else "O"
    return ["".join(line) for line in board]


def header(path):
    try:
        with open(path, "rb") as f:
            line = f.readline().decode("ascii", errors="replace").rstrip("\n")
    except OSError:
        return None
    return line if line.startswith("Kalvano-recovery ") else None


if __name__ == "__main__":
    e2e.main(test)
