#!/usr/bin/env python3
"""A second start with a file hands it to the running window: the second
process exits 0 without a window of its own, and the first window, still
the only one, shows the handed-over game. Both starts name their file
relative to a folder of their own, so the path must be made absolute
before the first instance opens it."""

import os
import subprocess
import time

import e2e
from e2e import check

STATUS_ROWS = 16
FIRST = "sgf/Hon-60-1.sgf"  # 19 × 19
SECOND = "sgf/9x9-1.sgf"  # 9 × 9


def test():
    args = e2e.arguments()
    first_game = os.path.join(args.data, FIRST)
    second_game = os.path.join(args.data, SECOND)
    with e2e.Session(args.artifacts) as session:
        first = session.spawn([args.app, os.path.basename(first_game)], "first", cwd=os.path.dirname(first_game))
        window = session.main_window(first)
        _, shot = session.settle(window, "first")
        differing = e2e.board_area(shot).differing_rows(session.render(args.tool, first_game, "first"))
        check(all(row < STATUS_ROWS for row in differing), "first game not shown (rows %s differ)" % differing[:20])

        expected = session.render(args.tool, second_game, "second")
        started = time.monotonic()
        second = session.spawn([args.app, os.path.basename(second_game)], "second",
                               cwd=os.path.dirname(second_game))
        try:
            code = second.wait(20)
        except subprocess.TimeoutExpired:
            raise e2e.Failure("the second start did not exit within 20 s")
        print("second start exited %d after %.2f s" % (code, time.monotonic() - started))
        check(code == 0, "the second start exited with %d, expected 0" % code)
        check(first.poll() is None, "the first instance exited")

        def shows_second():
            board = e2e.board_area(session.screenshot(window, "handover-poll")[1])
            return all(row < STATUS_ROWS for row in board.differing_rows(expected))
        e2e.wait_until(shows_second, 10, "the handed-over 9 × 9 game in the first window")
        _, shot = session.settle(window, "handed-over")
        check(session.windows_of(first) == [window], "the first instance shows other windows: %s" % session.windows_of(first))
        check(session.title(window) == "Kalvano", "title %r" % session.title(window))
        session.close(first, window)


if __name__ == "__main__":
    e2e.main(test)
