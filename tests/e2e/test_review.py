#!/usr/bin/env python3
"""The review of a whole game in the window: "Анализ партии" from the menu
asks its visits and engine processes (the stored choice offered), OK starts
the review with a progress bar and a Cancel button under the board, a click
on Cancel stops it, and the positions done are in the record, its graph drawn,
and saved with their review lines."""

import os
import re
import time

import e2e
import play_support as s
from e2e import check

ENGINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "fault_engine.py")
MOVES = ["pd", "dp", "qp", "dd", "oc", "qf", "nq", "cn", "fc", "jd", "pj", "cf"]
BUTTON = 225  # the Cancel button's face, a light grey (the surface keeps 16 bits a pixel)


def button_box(picture):
    """The Cancel button's face under the board: its bounding box, or None."""
    xs, ys = [], []
    for y in range(picture.height // 2, picture.height):
        for x in range(picture.width // 2, picture.width):
            if all(abs(c - BUTTON) <= 6 for c in picture.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if len(xs) < 100:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def test():
    args = e2e.arguments()
    with e2e.Session(args.artifacts) as session:
        s.write_settings(session, {
            "EngineCount": 1, "Engine1Name": "Fault",
            "Engine1Command": "/usr/bin/python3 " + os.path.abspath(ENGINE),
            "AnalysisEngine": "Fault", "ReviewVisits": 4000, "ReviewJobs": 1,
            "Key Сохранить": ord("S")})
        game = os.path.join(session.root, "game.sgf")
        with open(game, "w") as f:
            colours = "BW" * len(MOVES)
            f.write("(;GM[1]FF[4]SZ[19]KM[6.5]" +
                    "".join(";%s[%s]" % (colours[i], m) for i, m in enumerate(MOVES)) + ")")
        program = session.spawn([args.app, game], "kalvano")
        window = session.main_window(program)
        session.settle(window, "opened")

        # "Файл", then from the menu's end up to "Анализ партии" (Выход, О
        # программе..., Масштаб, Настройки..., Консоль движка, Анализ партии).
        before = set(session.windows_of(program))
        session.click(20, 9)
        e2e.wait_until(lambda: set(session.windows_of(program)) - before, 10, "the menu popup")
        time.sleep(0.3)
        for _ in range(6):
            session.xdotool("key", "Up")
        session.xdotool("key", "Return")
        dialog = s.message_box(session, program, "Анализ партии")
        session.settle(dialog, "review-dialog")
        # The stored choice, about two seconds a position with this engine:
        # time to press Cancel.
        s.answer(session, dialog)
        e2e.wait_until(lambda: s.no_box(session, program, "Анализ партии"), 10, "the dialog to close")

        def running():
            return button_box(session.screenshot(window, "reviewing")[1])
        box = e2e.wait_until(running, 10, "the review's Cancel button")
        time.sleep(5)  # a few positions done
        left, top, right, bottom = box
        x, y, _, _ = session.geometry(window)
        session.click(x + (left + right) // 2, y + (top + bottom) // 2)
        e2e.wait_until(lambda: not running(), 10, "the Cancel button to go")
        time.sleep(3)  # the position in hand is finished
        _, shot = session.settle(window, "cancelled")
        check(button_box(shot) is None, "the Cancel button stayed")
        graph = sum(1 for y in range(shot.height // 2, shot.height) for x in range(shot.width)
                    if all(abs(c - 245) <= 6 for c in shot.pixel(x, y)))
        check(graph > 2000, "no win-rate graph under the board after the cancel (%d pixels)" % graph)

        # Saved where it came from (the record has its file).
        s.key(session, window, "s")
        e2e.wait_until(lambda: "Анализ" in s.sgf_text(session, args.tool, game), 10, "the saved review")
        text = s.sgf_text(session, args.tool, game)
        with open(os.path.join(args.artifacts, "reviewed.sgf.txt"), "w") as f:
            f.write(text)
        reviewed = len(re.findall(r"Анализ: [ЧБ] \d+\.\d%", text))
        check(1 <= reviewed < len(MOVES), "%d moves reviewed after the cancel:\n%s" % (reviewed, text))
        check(program.poll() is None, "the program exited")


if __name__ == "__main__":
    e2e.main(test)
