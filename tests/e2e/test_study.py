#!/usr/bin/env python3
"""Studying a record with variations from the keys, the wheel and the tree
strip: Home, End, Page Down and the wheel walk the main line (checked stone
for stone against kalvano-tool); a tap on the variation's node in the tree
shows the variation's position; two moves played there are undone with
Ctrl+Z (and one redone and undone again); Ctrl+S then writes the record in
place without a dialog, and the file is what Kalvano writes for the
original."""

import os
import shutil
import subprocess
import time

import e2e
import play_support as s
from e2e import check

# 9 × 9: a main line of 12 moves, and at move 4 a variation of its own.
MAIN = ["ee", "cc", "gg", "cg", "gc", "dd", "fd", "df", "fe", "ef", "dg", "ch"]
VARIATION = ["gc", "cg", "gd"]
RECORD = ("(;GM[1]FF[4]CA[UTF-8]SZ[9]KM[6.5]PB[Kato]PW[Sato]C[Root comment]"
          + "".join(";%s[%s]" % ("BW"[i % 2], p) for i, p in enumerate(MAIN[:3]))
          + "(" + "".join(";%s[%s]" % ("BW"[(i + 3) % 2], p) for i, p in enumerate(MAIN[3:])) + ")"
          + "(" + "".join(";%s[%s]" % ("BW"[(i + 3) % 2], p) for i, p in enumerate(VARIATION)) + "))")
# The variation's line as a record of its own, for kalvano-tool's position.
AS_MAIN_LINE = ("(;GM[1]FF[4]SZ[9]"
                + "".join(";%s[%s]" % ("BW"[i % 2], p) for i, p in enumerate(MAIN[:3] + VARIATION)) + ")")



def is_tree_gray(pixel):
    """clrLTBckgrnd, C0C0C0, as the 16-bit surface shows it."""
    return all(abs(c - 192) < 12 for c in pixel)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def tree_row_pixel(session, window, row):
    """A point on the first node picture of a row of the tree strip, found
    in a screenshot: the strip is the gray band at the window's bottom, its
    rows of nodes start 9 pixels under its top line and are 8 apart."""
    _, shot = session.screenshot(window, "tree")
    x0 = shot.width - 2  # right of the last column of nodes
    bottom = shot.height - 1
    top = bottom
    while top > 0 and is_tree_gray(shot.pixel(x0, top - 1)):
        top -= 1
    check(bottom - top > 20, "no tree strip at the bottom of the window")
    strip_top = top - 1  # the line along the strip's top edge
    y = strip_top + 8 + 1 + 8 * row + 3
    for x in range(shot.width):
        if min(shot.pixel(x, y)) > 240:
            gx, gy, _, height = session.geometry(window)
            return gx + x + 1, gy + y
    raise e2e.Failure("no white node in row %d of the tree strip" % row)


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        record = os.path.join(session.root, "study.sgf")
        write(record, RECORD)
        original = os.path.join(session.root, "original.sgf")
        shutil.copy(record, original)
        variation = os.path.join(session.root, "variation.sgf")
        write(variation, AS_MAIN_LINE)
        s.write_settings(session, {"ShowTree": 1})

        program = session.spawn([args.app, record], "kalvano")
        window = session.main_window(program)
        session.settle(window, "opened")
        board = s.Board(session, args.tool, window, 9)

        def expect_move(sgf, move, what):
            expected = session.board_text(args.tool, sgf, move)
            e2e.wait_until(lambda: board.stones() == expected, 10, what)

        s.key(session, window, "End")
        expect_move(record, 12, "the end of the main line after End")
        s.key(session, window, "Home")
        expect_move(record, 0, "the empty board after Home")
        s.key(session, window, "Next")  # Page Down: ten moves on
        expect_move(record, 10, "move 10 after Page Down")
        s.key(session, window, "Prior")
        expect_move(record, 0, "the start after Page Up")
        # The wheel over the board: three notches towards the user.
        x, y = board.origin()
        session.xdotool("mousemove", x + board.columns[4], y + board.rows[4])
        for _ in range(3):
            session.xdotool("click", "5")
            time.sleep(0.1)
        expect_move(record, 3, "move 3 after three turns of the wheel")
        session.xdotool("click", "4")
        expect_move(record, 2, "move 2 after a turn back")
        session.settle(window, "main-line")

        # The variation's first node sits on the strip's second row.
        vx, vy = tree_row_pixel(session, window, 1)
        session.click(vx, vy)
        expect_move(variation, 4, "the variation's position after the tap in the tree")
        session.settle(window, "variation")

        # Two moves in the variation, then undo, redo, undo.
        s.key(session, window, "End")
        expect_move(variation, 6, "the end of the variation")
        before = board.stones()
        board.tap(0, 0)
        board.tap(8, 8)
        e2e.wait_until(lambda: board.stones()[0][0] == "X" and board.stones()[8][8] == "O", 10,
                       "the two moves played")
        s.key(session, window, "ctrl+z")
        s.key(session, window, "ctrl+z")
        e2e.wait_until(lambda: board.stones() == before, 10, "the position before the moves after two undos")
        s.key(session, window, "ctrl+y")
        e2e.wait_until(lambda: board.stones()[0][0] == "X", 10, "the first move again after redo")
        s.key(session, window, "ctrl+z")
        e2e.wait_until(lambda: board.stones() == before, 10, "the position before the moves again")
        session.settle(window, "after-undo")

        # Save in place: no dialog comes up, the file is rewritten.
        windows_before = set(session.windows_of(program))
        stamp = os.stat(record).st_ino
        s.key(session, window, "ctrl+s")
        e2e.wait_until(lambda: os.stat(record).st_ino != stamp, 10, "the record written in place")
        time.sleep(0.5)
        check(set(session.windows_of(program)) <= windows_before, "a dialog came up on Ctrl+S")
        expected = os.path.join(session.root, "expected.sgf")
        result = subprocess.run([args.tool, "copy", original, expected], env=session.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        check(result.returncode == 0, "kalvano-tool copy failed: %s" % result.stderr.decode(errors="replace"))
        with open(record, "rb") as f, open(expected, "rb") as g:
            saved, wanted = f.read(), g.read()
        check(saved == wanted, "the saved record differs from the original:\n%s\n---\n%s"
              % (saved.decode(errors="replace"), wanted.decode(errors="replace")))
        check(program.poll() is None, "the program exited")


if __name__ == "__main__":
    e2e.main(test)
