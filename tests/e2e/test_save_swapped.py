#!/usr/bin/env python3
"""Another process replaces the open record by a symbolic link to another
file (the attack on ~/.bashrc) between the open and the save: the save asks
whether to save through the link, and No, the default (Enter), writes
nothing anywhere."""

import os
import time

import e2e
import play_support as s
from e2e import check

SAVE_CAPTION = "Сохранение SGF"
GAME = "(;GM[1]FF[4]SZ[9];B[ee];W[cc])"
BASHRC = "echo hello\n"


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        s.write_settings(session, {"Key Сохранить": ord("S")})
        game = os.path.join(session.root, "game.sgf")
        bashrc = os.path.join(session.root, "bashrc")
        with open(game, "w") as f:
            f.write(GAME)
        with open(bashrc, "w") as f:
            f.write(BASHRC)
        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        session.settle(window, "opened")

        # The swap, done by this process while the program has the file open.
        os.remove(game)
        os.symlink(bashrc, game)

        before = set(session.windows_of(program))
        s.key(session, window, "s")
        dialog = e2e.wait_until(lambda: (sorted(set(session.windows_of(program)) - before) or [None])[0], 10,
                                "the save dialog")
        time.sleep(0.5)
        session.xdotool("windowfocus", "--sync", dialog)
        session.xdotool("key", "ctrl+a")
        session.xdotool("type", "--delay", "5", game)
        session.xdotool("key", "Return")
        # The file dialog's own overwrite question (No is its default): Yes.
        time.sleep(1)
        session.screenshot("root", "overwrite")
        session.xdotool("key", "shift+Tab", "space")

        question = s.message_box(session, program, SAVE_CAPTION)
        session.screenshot("root", "question")
        s.answer(session, question, "Return")
        e2e.wait_until(lambda: s.no_box(session, program, SAVE_CAPTION), 10, "the question to close")
        time.sleep(0.5)
        with open(bashrc) as f:
            check(f.read() == BASHRC, "the file behind the link was written")
        check(os.path.islink(game), "the link was replaced")
        check(program.poll() is None, "the program exited")
        session.close(program, window)


if __name__ == "__main__":
    e2e.main(test)
