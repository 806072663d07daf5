#!/usr/bin/env python3
"""A real game opened from the command line: the window shows its start
position (two handicap stones) and, after a click on the navigation
toolbar's "go to the end" button, its final position, stone for stone as
kalvano-tool reads the file and pixel for pixel as the board view draws it."""

import os

import e2e
from e2e import check

STATUS_ROWS = 16
# 19 × 19, HA[2], 158 moves, ends by resignation (a game that ends in two
# passes would enter counting at its last move).
GAME = "sgf/handtalk6.sgf"
GO_END = 4  # navigation bar: delete, start, back, forward, end, ...


def test():
    args = e2e.arguments()
    game = os.path.join(args.data, GAME)
    with e2e.Session(args.artifacts) as session:
        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        _, shot = session.settle(window, "opened")
        board = e2e.board_area(shot)

        start = session.render(args.tool, game, "start")
        columns, rows = e2e.board_grid(session.render(args.tool, empty_board(session), "empty19"), 19)
        stones = e2e.read_stones(board, columns, rows)
        check(stones == session.board_text(args.tool, game, 0),
              "start position on screen:\n%s" % "\n".join(stones))
        check(sum(line.count("X") for line in stones) == 2, "expected the two handicap stones")
        differing = board.differing_rows(start)
        check(all(row < STATUS_ROWS for row in differing),
              "start position differs from the board view's drawing in rows %s" % differing[:20])

        buttons = e2e.navigation_buttons(shot)
        check(len(buttons) == 10, "found %d navigation buttons, expected 10" % len(buttons))
        session.click(*buttons[GO_END])
        end = session.render(args.tool, game, "end", move=9999)
        e2e.wait_until(lambda: e2e.board_area(session.screenshot(window, "end-poll")[1]).data == end.data,
                       10, "the final position after the go-to-end button")
        _, shot = session.settle(window, "end")
        stones = e2e.read_stones(e2e.board_area(shot), columns, rows)
        check(stones == session.board_text(args.tool, game, 9999),
              "final position on screen:\n%s" % "\n".join(stones))
        check(program.poll() is None, "the program exited")
        session.close(program, window)


def empty_board(session):
    path = os.path.join(session.root, "empty19.sgf")
    with open(path, "w") as f:
        f.write("(;GM[1]FF[4]SZ[19])")
    return path


if __name__ == "__main__":
    e2e.main(test)
