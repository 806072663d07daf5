#!/usr/bin/env python3
"""A file handed over by a second start while the first window's save
dialog is open waits: the window keeps its game until the dialog is
cancelled, then shows the handed-over 9 × 9 game."""

import os
import subprocess
import time

import e2e
import play_support as s
from e2e import check

STATUS_ROWS = 16
SECOND = "sgf/9x9-1.sgf"


def test():
    args = e2e.arguments()
    second_game = os.path.join(args.data, SECOND)
    with e2e.Session(args.artifacts) as session:
        s.write_settings(session, {"Key Сохранить": ord("S")})
        first = session.spawn([args.app], "first")
        window = session.main_window(first)
        _, before = session.settle(window, "first")
        before_windows = set(session.windows_of(first))
        s.key(session, window, "s")
        dialog = e2e.wait_until(lambda: (sorted(set(session.windows_of(first)) - before_windows) or [None])[0], 10,
                                "the save dialog")
        time.sleep(0.5)
        session.xdotool("windowmove", "--sync", dialog, 500, 0)  # off the board, to see it
        second = session.spawn([args.app, second_game], "second")
        try:
            code = second.wait(20)
        except subprocess.TimeoutExpired:
            raise e2e.Failure("the second start did not exit within 20 s")
        check(code == 0, "the second start exited with %d" % code)
        time.sleep(1)
        _, waiting = session.screenshot(window, "waiting")
        differing = e2e.board_area(waiting).differing_rows(e2e.board_area(before))
        check(all(row < STATUS_ROWS for row in differing),
              "the game changed while the save dialog was open (rows %s)" % differing[:20])
        session.xdotool("windowfocus", "--sync", dialog)
        session.xdotool("key", "Escape")
        e2e.wait_until(lambda: dialog not in session.windows_of(first), 10, "the save dialog to close")
        expected = session.render(args.tool, second_game, "second")

        def shows_second():
            board = e2e.board_area(session.screenshot(window, "handover-poll")[1])
            return all(row < STATUS_ROWS for row in board.differing_rows(expected))
        e2e.wait_until(shows_second, 10, "the handed-over game after the dialog closed")
        check(first.poll() is None, "the first instance exited")


if __name__ == "__main__":
    e2e.main(test)
