#!/usr/bin/env python3
"""Against the real GNU Go (9 × 9, level 1, a fixed seed): play mode on with
Black to move gives the engine Black; ten engine moves and ten tapped
replies, play mode off, and the saved file holds twenty alternating moves.
The window stays responsive while the engine thinks."""

import os
import re

import e2e
import play_support as s
from e2e import check

PLAY_KEY = "F2"  # bound to "Режим игры" below (code 113)


def count(stones, colour):
    return sum(line.count(colour) for line in stones)


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        s.write_settings(session, {"BoardSize": 9, "Level": 1, "GNUGoArgs": "--seed 11",
                                   "Key Режим игры": 113, "Key Сохранить": ord("S")})
        program = session.spawn([args.app], "kalvano")
        window = session.main_window(program)
        session.settle(window, "new")
        board = s.Board(session, args.tool, window, 9)
        s.key(session, window, PLAY_KEY)
        for turn in range(10):
            # The engine's move appears: one more black stone.
            stones = s.wait_playing(session, program,
                                    lambda: (lambda b: b if count(b, "X") == turn + 1 else None)(board.stones()),
                                    30, "the engine's move %d" % (turn + 1))
            check(count(stones, "O") == turn, "white stones: %d, expected %d" % (count(stones, "O"), turn))
            # White's reply on the first empty point away from the edge.
            empty = [(r, c) for r in range(1, 8) for c in range(1, 8) if stones[r][c] == "."]
            check(empty, "no empty point left")
            row, col = empty[0]
            if turn == 9:
                # Play mode off before the last reply, so that no eleventh
                # move is asked for.
                s.key(session, window, PLAY_KEY)
            board.tap(row, col)
            e2e.wait_until(lambda: board.stones()[row][col] == "O", 10, "the tapped white stone")
        _, shot = session.settle(window, "twenty")
        stones = board.stones()
        check(count(stones, "X") == 10, "black stones at the end: %d\n%s" % (count(stones, "X"), "\n".join(stones)))

        path = os.path.join(session.root, "engine.sgf")
        s.save_as(session, program, window, path)
        text = s.sgf_text(session, args.tool, path)
        with open(os.path.join(args.artifacts, "engine.sgf.txt"), "w") as f:
            f.write(text)
        moves = re.findall(r";([BW])\[", text)
        check(len(moves) == 20, "the file holds %d moves:\n%s" % (len(moves), text))
        check(moves == ["B", "W"] * 10, "moves do not alternate: %s" % moves)
        check(program.poll() is None, "the program exited")
        # Saved, so closing asks nothing; the engine process ends with the program.
        session.close(program, window)


if __name__ == "__main__":
    e2e.main(test)
