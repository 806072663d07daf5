#!/usr/bin/env python3
"""GNU Go against itself (9 × 9, level 1, a fixed seed), set up in the
new-game dialog with the computer playing both sides: the game runs by
itself to two passes and the game-end message. A second run (19 × 19) is
stopped by a click on the board: the position then stays as it is."""

import os
import time

import e2e
import play_support as s
from e2e import check

NEW_GAME_KEY = "n"
# The "Компьютер играет" list of the new-game dialog, in dialog units of
# its 160 × 198 template.
COMPUTER_LIST = (38, 115)
DIALOG_UNITS = (160, 198)


def count(stones):
    return sum(line.count("X") + line.count("O") for line in stones)


def start_engine_game(session, program, window):
    before = set(session.windows_of(program))
    s.key(session, window, NEW_GAME_KEY)
    dialog = e2e.wait_until(lambda: (sorted(set(session.windows_of(program)) - before) or [None])[0], 10,
                            "the new-game dialog")
    time.sleep(0.5)
    x, y, width, height = session.geometry(dialog)
    session.click(x + width * COMPUTER_LIST[0] // DIALOG_UNITS[0], y + height * COMPUTER_LIST[1] // DIALOG_UNITS[1])
    time.sleep(0.5)
    session.xdotool("key", "End")  # the last entry: both sides
    session.xdotool("key", "Return")
    time.sleep(0.3)
    session.screenshot(dialog, "new-game-dialog")
    session.xdotool("key", "Return")  # OK
    e2e.wait_until(lambda: dialog not in session.windows_of(program), 10, "the new-game dialog to close")


def run(session, args, label):
    program = session.spawn([args.app], label)
    window = session.main_window(program)
    session.settle(window, label + "-new")
    return program, window


def test():
    args = e2e.arguments()
    settings = {"BoardSize": 9, "Level": 1, "GNUGoArgs": "--seed 5", "Key Новая": ord("N")}
    # Each run in a session of its own: a fresh home, nothing kept from the other.
    with e2e.Session(os.path.join(args.artifacts, "whole")) as session:
        s.write_settings(session, settings)
        program, window = run(session, args, "whole")
        board = s.Board(session, args.tool, window, 9)
        start_engine_game(session, program, window)
        box = s.wait_playing(session, program, lambda: (s.boxes(session, program, "Конец игры.") or [None])[0], 120,
                             "the game-end message")
        session.screenshot(box, "game-end-message")
        s.answer(session, box)
        e2e.wait_until(lambda: s.no_box(session, program, "Конец игры."), 5, "the game-end box to close")
        session.settle(window, "ended")
        check(count(board.stones()) > 10, "the engines played only a few moves")

    # On 19 × 19 the game lasts long enough that the click comes before its
    # end even when the engines play as fast as the screenshots are taken.
    with e2e.Session(os.path.join(args.artifacts, "stopped")) as session:
        s.write_settings(session, dict(settings, BoardSize=19))
        program, window = run(session, args, "stopped")
        board = s.Board(session, args.tool, window, 19)
        start_engine_game(session, program, window)
        s.wait_playing(session, program, lambda: count(board.stones()) >= 6, 30, "six engine moves")
        # A click on a corner point stops the engine game.
        board.tap(0, 0)
        time.sleep(0.5)
        _, stopped = session.settle(window, "stopped")
        time.sleep(2)
        _, later = session.settle(window, "later")
        check(e2e.board_area(stopped).data == e2e.board_area(later).data, "the engines played on after the click")
        check(not s.boxes(session, program, "Конец игры."), "the stopped game ended")
        check(program.poll() is None, "the program exited")


if __name__ == "__main__":
    e2e.main(test)
