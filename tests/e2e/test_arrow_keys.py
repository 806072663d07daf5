#!/usr/bin/env python3
"""A real game opened from the command line, walked with the arrow keys:
fifty steps forward show the position after move 50 stone for stone as
kalvano-tool reads the file; ten steps back show move 40."""

import os

import e2e
import play_support as s
from e2e import check

GAME = "sgf/handtalk6.sgf"  # 19 × 19, 158 moves


def test():
    args = e2e.arguments()
    game = os.path.join(args.data, GAME)
    with e2e.Session(args.artifacts) as session:
        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        session.settle(window, "opened")
        board = s.Board(session, args.tool, window, 19)
        for _ in range(50):
            s.key(session, window, "Right")
        expected = session.board_text(args.tool, game, 50)
        e2e.wait_until(lambda: board.stones() == expected, 10, "the position after move 50")
        for _ in range(10):
            s.key(session, window, "Left")
        expected = session.board_text(args.tool, game, 40)
        e2e.wait_until(lambda: board.stones() == expected, 10, "the position after move 40")
        session.settle(window, "move40")
        check(program.poll() is None, "the program exited")


if __name__ == "__main__":
    e2e.main(test)
