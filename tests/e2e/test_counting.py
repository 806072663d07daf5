#!/usr/bin/env python3
"""Tapped moves on a new 9 × 9 game and two passes: the game-end message
comes up, a tap in counting marks a group dead, leaving counting (one step
back) shows the result message, and the saved file holds RE, TB and TW."""

import os
import re
import time

import e2e
import play_support as s
from e2e import check


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        # 9 × 9, komi 0.5; P passes, S saves.
        s.write_settings(session, {"BoardSize": 9, "Key Пас": ord("P"), "Key Сохранить": ord("S")})
        program = session.spawn([args.app], "kalvano")
        window = session.main_window(program)
        session.settle(window, "new")
        board = s.Board(session, args.tool, window, 9)
        # Black builds a wall on the third line; White's lone stone inside
        # Black's side is the group to mark dead.
        moves = [(2, 0), (6, 4), (2, 1), (6, 5), (2, 2), (6, 6), (2, 3), (0, 1), (2, 4), (6, 3), (2, 5),
                 (6, 2), (2, 6), (6, 1), (2, 7), (6, 0), (2, 8), (6, 7), (4, 4), (6, 8)]
        for row, col in moves:
            board.tap(row, col)
        _, shot = session.settle(window, "moves")
        stones = board.stones()
        check(stones[2] == "XXXXXXXXX" and stones[6] == "OOOOOOOOO" and stones[0][1] == "O",
              "moves on screen:\n%s" % "\n".join(stones))

        s.key(session, window, "p")
        s.key(session, window, "p")
        box = s.message_box(session, program, "Конец игры.")
        session.screenshot(box, "game-end-message")
        s.answer(session, box)
        e2e.wait_until(lambda: s.no_box(session, program, "Конец игры."), 5, "the game-end box to close")
        _, counting = session.settle(window, "counting")

        # The white stone inside Black's side: a tap turns it over.
        board.tap(0, 1)
        _, toggled = session.settle(window, "toggled")
        check(e2e.board_area(toggled).data != e2e.board_area(counting).data, "the counting tap changed nothing")

        s.key(session, window, "Left")
        box = s.message_box(session, program, "Результат игры.")
        session.screenshot(box, "result-message")
        s.answer(session, box)
        e2e.wait_until(lambda: s.no_box(session, program, "Результат игры."), 5, "the result box to close")
        check(s.no_box(session, program, "Конец игры."), "the game-end message came again")

        path = os.path.join(session.root, "counted.sgf")
        s.save_as(session, program, window, path)
        time.sleep(0.3)
        text = s.sgf_text(session, args.tool, path)
        with open(os.path.join(args.artifacts, "counted.sgf.txt"), "w") as f:
            f.write(text)
        check(re.search(r"RE\[[BW]\+\d+\.\d\]", text), "no RE in the saved file:\n%s" % text)
        check("TB[" in text and "TW[" in text, "no TB/TW in the saved file:\n%s" % text)
        check(program.poll() is None, "the program exited")


if __name__ == "__main__":
    e2e.main(test)
