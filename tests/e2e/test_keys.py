#!/usr/bin/env python3
"""Arrow keys step through a real game opened from the command line: fifty
Right presses show the position after move 50 (stone for stone as
kalvano-tool reads the file, pixel for pixel as the board view draws it),
Left steps back, and Right stops at the last move."""

import os

import e2e
from e2e import check

GAME = "sgf/Hon-60-1.sgf"  # 19 × 19, 168 moves, no variations


def test():
    args = e2e.arguments()
    game = os.path.join(args.data, GAME)
    with e2e.Session(args.artifacts) as session:
        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        session.settle(window, "opened")
        code, _ = session.xdotool("windowfocus", "--sync", window)
        check(code == 0, "could not focus the window")
        empty = os.path.join(session.root, "empty19.sgf")
        with open(empty, "w") as f:
            f.write("(;GM[1]FF[4]SZ[19])")
        columns, rows = e2e.board_grid(session.render(args.tool, empty, "empty19"), 19)

        for presses, key, move in ((50, "Right", 50), (20, "Left", 30), (200, "Right", 168)):
            code, _ = session.xdotool("key", "--delay", "15", *([key] * presses), timeout=30)
            check(code == 0, "xdotool could not press %s" % key)
            expected = session.render(args.tool, game, "move%d" % move, move=move)
            e2e.wait_until(lambda: e2e.board_area(session.screenshot(window, "poll")[1]).data == expected.data,
                           10, "the position after move %d (%d × %s)" % (move, presses, key))
            _, shot = session.settle(window, "move%d" % move)
            stones = e2e.read_stones(e2e.board_area(shot), columns, rows)
            check(stones == session.board_text(args.tool, game, move),
                  "move %d on screen:\n%s" % (move, "\n".join(stones)))


if __name__ == "__main__":
    e2e.main(test)
