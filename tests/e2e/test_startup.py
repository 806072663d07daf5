#!/usr/bin/env python3
"""Start-up: the program's window appears at its fixed size with the board
view under the menu and the navigation toolbar, drawn as the board view
draws an empty 19 × 19 game; the position editor's toolbar shows beside the
menu without changing the board."""

import os
import time

import e2e
from e2e import check

STATUS_ROWS = 16  # the status strip at the top of the board view: names and time of day


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        empty = os.path.join(session.root, "empty19.sgf")
        with open(empty, "w") as f:
            f.write("(;GM[1]FF[4]SZ[19]KM[0.5])")
        expected = session.render(args.tool, empty, "empty19")

        started = time.monotonic()
        program = session.spawn([args.app], "kalvano")
        window = session.main_window(program)
        print("window after %.1f s" % (time.monotonic() - started))
        check(session.title(window) == "Kalvano", "title %r" % session.title(window))
        _, _, width, height = session.geometry(window)
        check(width == e2e.BOARD_WIDTH, "window width %d, expected %d" % (width, e2e.BOARD_WIDTH))
        check(e2e.BOARD_HEIGHT + 20 <= height <= e2e.BOARD_HEIGHT + 100,
              "window height %d: no room for the menu and the toolbar above 618 board rows" % height)

        _, shot = session.settle(window, "startup")
        check((shot.width, shot.height) == (width, height), "screenshot %dx%d" % (shot.width, shot.height))
        board = e2e.board_area(shot)
        e2e.assert_not_blank(board, "the board view")
        # The window's board is the board view's own drawing, pixel for
        # pixel, in the right place; only the status strip (names, clock)
        # may differ from the rendered file.
        differing = board.differing_rows(expected)
        check(all(row < STATUS_ROWS for row in differing),
              "board area differs from the rendered empty board in rows %s" % differing[:20])
        columns, rows = e2e.board_grid(board, 19)
        check(all(set(line) == {"."} for line in e2e.read_stones(board, columns, rows)),
              "stones on the start-up board")
        bars = shot.crop(0, 0, width, height - e2e.BOARD_HEIGHT)
        check(len(bars.colours()) >= 4, "the menu and toolbar rows look blank")

        # The position editor (the last button of the navigation bar) shows
        # the markup toolbar beside the menu; the board view stays 478 × 618
        # at the bottom and keeps its picture.
        buttons = e2e.navigation_buttons(shot)
        check(len(buttons) == 10, "found %d navigation buttons, expected 10" % len(buttons))
        check(not e2e.icon_columns(shot, 0, 16, x_from=60), "icons beside the menu before the position editor")
        session.click(*buttons[-1])

        def markup_shown():
            picture = session.screenshot(window, "editor-poll")[1]
            return len(e2e.icon_columns(picture, 0, picture.height - e2e.BOARD_HEIGHT - 26, x_from=60)) >= 6
        e2e.wait_until(markup_shown, 5, "the markup toolbar beside the menu")
        _, editor = session.settle(window, "position-editor")
        check(editor.width == e2e.BOARD_WIDTH, "window width %d in the position editor" % editor.width)
        differing = e2e.board_area(editor).differing_rows(expected)
        check(all(row < STATUS_ROWS for row in differing),
              "board area in the position editor differs in rows %s" % differing[:20])
        print("window %dx%d; %dx%d with the markup toolbar" % (width, height, editor.width, editor.height))
        # Nothing changed: closing the window ends the program without a question.
        session.close(program, window)


if __name__ == "__main__":
    e2e.main(test)
