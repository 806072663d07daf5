#!/usr/bin/env python3
"""The window on a desktop: it opens with the smallest board area, can be
made larger, and the board view lays itself out for the room it gets
(larger cells, the same position, stones drawn for the new size); the next
start opens at the size the window had when it closed."""

import os

import e2e
from e2e import check

GAME = "(;GM[1]FF[4]CA[UTF-8]SZ[19]KM[6.5]PB[王小明]PW[山田太郎]AB[dd][pp][qd]AW[dp][pd][cc])"
WIDER, TALLER = 1200, 1000


def board_part(shot, bars):
    """The board view: everything under the menu and the toolbars."""
    return shot.crop(0, bars, shot.width, shot.height - bars)


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts, screen="1920x1080x24") as session:
        game = os.path.join(session.root, "game.sgf")
        with open(game, "w", encoding="utf-8") as f:
            f.write(GAME)
        expected = session.board_text(args.tool, game, 0)

        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        _, _, width, height = session.geometry(window)
        check(width == e2e.BOARD_WIDTH, "window width %d at first start, expected %d" % (width, e2e.BOARD_WIDTH))
        bars = height - e2e.BOARD_HEIGHT
        _, small = session.settle(window, "smallest")
        columns, rows = e2e.board_grid(board_part(small, bars), 19)
        small_spacing = columns[1] - columns[0]
        check(e2e.read_stones(board_part(small, bars), columns, rows) == expected, "stones at the smallest size")

        code, _ = session.xdotool("windowsize", window, WIDER, TALLER)
        check(code == 0, "xdotool could not resize the window")

        def resized():
            return session.geometry(window)[2:] == (WIDER, TALLER)
        e2e.wait_until(resized, 5, "the window at %dx%d" % (WIDER, TALLER))
        _, large = session.settle(window, "larger")
        board = board_part(large, bars)
        e2e.assert_not_blank(board, "the larger board view")
        columns, rows = e2e.board_grid(board, 19)
        spacing = columns[1] - columns[0]
        # The height decides: the status strip, the margins and the lines
        # under the board keep their pixels, the cells take the rest.
        check(spacing == (TALLER - bars - 49 - 23) // 19,
              "cells of %d pixels in a %dx%d window, %d before" % (spacing, WIDER, TALLER, small_spacing))
        check(e2e.read_stones(board, columns, rows) == expected, "stones after the resize")
        print("cells %d → %d pixels" % (small_spacing, spacing))
        session.close(program, window)

        again = session.spawn([args.app, game], "kalvano")
        window = session.main_window(again)

        def restored():
            return session.geometry(window)[2:] == (WIDER, TALLER)
        e2e.wait_until(restored, 5, "the window back at %dx%d" % (WIDER, TALLER))
        session.settle(window, "restored")
        session.close(again, window)


if __name__ == "__main__":
    e2e.main(test)
