#!/usr/bin/env python3
"""A hand-over to a window with unsaved changes asks first: a move tapped on
the start-up board makes the game modified; a second start with a file
brings up the save question and waits for it; Cancel keeps the tapped game
(the second start still exits 0), No opens the handed-over file."""

import os
import subprocess

import e2e
from e2e import check

SECOND = "sgf/9x9-1.sgf"  # 9 × 9
STATUS_ROWS = 16


def test():
    args = e2e.arguments()
    second_game = os.path.join(args.data, SECOND)
    with e2e.Session(args.artifacts) as session:
        first = session.spawn([args.app], "first")
        window = session.main_window(first)
        _, shot = session.settle(window, "startup")
        top = shot.height - e2e.BOARD_HEIGHT
        empty = os.path.join(session.root, "empty19.sgf")
        with open(empty, "w") as f:
            f.write("(;GM[1]FF[4]SZ[19])")
        columns, rows = e2e.board_grid(session.render(args.tool, empty, "empty19"), 19)

        # Black plays D4 (column 3, row 15 from the top).
        session.click(columns[3], top + rows[15])
        tapped = ["." * 19] * 19
        tapped[15] = "...X" + "." * 15

        def shows_tapped():
            board = e2e.board_area(session.screenshot(window, "tap-poll")[1])
            return e2e.read_stones(board, columns, rows) == tapped
        e2e.wait_until(shows_tapped, 10, "the tapped stone on D4")

        def hand_over(answer_keys, label):
            second = session.spawn([args.app, second_game], "second-" + label)

            def question():
                return [w for w in session.windows_of(first) if w != window]
            dialog = e2e.wait_until(question, 10, "the save question (%s)" % label)[0]
            session.screenshot("root", "question-" + label)
            check(second.poll() is None, "the second start did not wait for the answer")
            code, _ = session.xdotool("windowfocus", "--sync", dialog)
            check(code == 0, "could not focus the question")
            session.xdotool("key", *answer_keys)
            try:
                code = second.wait(15)
            except subprocess.TimeoutExpired:
                raise e2e.Failure("the second start did not exit after the answer (%s)" % label)
            check(code == 0, "the second start exited %d (%s)" % (code, label))
            e2e.wait_until(lambda: session.windows_of(first) == [window], 10, "the question to close")

        hand_over(["Escape"], "cancel")
        _, shot = session.settle(window, "after-cancel")
        check(e2e.read_stones(e2e.board_area(shot), columns, rows) == tapped, "Cancel did not keep the tapped game")

        hand_over(["Tab", "space"], "no")  # from "Да" to "Нет"
        expected = session.render(args.tool, second_game, "second")

        def shows_second():
            board = e2e.board_area(session.screenshot(window, "handover-poll")[1])
            return all(row < STATUS_ROWS for row in board.differing_rows(expected))
        e2e.wait_until(shows_second, 10, "the handed-over 9 × 9 game after No")
        session.settle(window, "after-no")
        check(first.poll() is None, "the first instance exited")


if __name__ == "__main__":
    e2e.main(test)
