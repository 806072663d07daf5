#!/usr/bin/env python3
"""Without GNU Go the program still runs: with /usr/games hidden (a private
mount namespace) and no gnugo on PATH, the window comes up with its board
and the "Файл" menu is one item shorter: no play against the computer."""

import os
import shutil
import subprocess

import e2e
from e2e import check


def menu_height(session, program, window, label):
    """Opens the "Файл" menu, measures its popup and closes it again."""
    session.click(20, 9)

    def popup():
        return [w for w in session.windows_of(program) if w != window]
    menu = e2e.wait_until(popup, 10, "the menu popup")[0]
    session.settle(menu, "menu-" + label)
    height = session.geometry(menu)[3]
    session.xdotool("key", "Escape")
    e2e.wait_until(lambda: not popup(), 10, "the menu to close")
    return height


def test():
    args = e2e.arguments()
    unshare = shutil.which("unshare")
    probe = subprocess.run([unshare, "-rm", "true"], stderr=subprocess.DEVNULL) if unshare else None
    if not probe or probe.returncode != 0:
        print("SKIP: no private mount namespace here (unshare -rm)")
        raise SystemExit(77)
    with e2e.Session(args.artifacts) as session:
        with_engine = session.spawn([args.app], "with-engine")
        window = session.main_window(with_engine)
        full = menu_height(session, with_engine, window, "with-engine")
        with_engine.terminate()
        with_engine.wait(10)

        empty = os.path.join(session.root, "no-games")
        os.makedirs(empty)
        path = os.pathsep.join(d for d in session.env.get("PATH", "").split(os.pathsep)
                               if d and not os.path.exists(os.path.join(d, "gnugo")))
        env = dict(session.env, PATH=path)
        hidden = session.spawn([unshare, "-rm", "sh", "-c", 'mount --bind "$0" /usr/games && exec "$@"', empty, args.app],
                               "without-engine", env=env)
        window = session.main_window(hidden)
        _, shot = session.settle(window, "without-engine")
        e2e.assert_not_blank(e2e.board_area(shot), "the board without an engine")
        short = menu_height(session, hidden, window, "without-engine")
        print("menu %d px with GNU Go, %d px without" % (full, short))
        check(15 <= full - short <= 40, "the menu without GNU Go is %d px, with it %d px: expected one item less"
              % (short, full))
        check(hidden.poll() is None, "the program without GNU Go exited")


if __name__ == "__main__":
    e2e.main(test)
