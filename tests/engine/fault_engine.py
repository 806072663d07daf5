#!/usr/bin/env python3
"""A GTP engine with analysis that misbehaves on purpose, for the tests.

Speaks GTP on standard input and output, knows kata-analyze (or lz-analyze
with --dialect lz) and answers it with info lines whose win rate for the side
to move comes from --winrates (one value per position: the number of play
commands since clear_board picks it; the last value repeats).

  --fault NAME   none, crash (ends during the analysis), flood (a torrent of
                 lines, some over a megabyte), silent (never answers the
                 analysis command), malformed (broken info lines between
                 good ones), longpv (a variation of 500 moves)
  --best MOVE    the best candidate (default C3); the second is D4
  --lead L       scoreLead of the best candidate (kata dialect)
  --candidates N this many candidates in every line (kata dialect; default 2)
  --pidfile PATH writes the process id there once running
"""

import argparse
import os
import select
import sys

COLUMNS = "ABCDEFGHJKLMNOPQRST"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fault", default="none")
    parser.add_argument("--dialect", default="kata")
    parser.add_argument("--winrates", default="0.5")
    parser.add_argument("--best", default="C3")
    parser.add_argument("--lead", default="1.5")
    parser.add_argument("--candidates", type=int, default=2)
    parser.add_argument("--pidfile", default="")
    args, _ = parser.parse_known_args()
    if args.pidfile:
        with open(args.pidfile + ".part", "w") as f:
            f.write(str(os.getpid()))
        os.replace(args.pidfile + ".part", args.pidfile)
    winrates = [float(w) for w in args.winrates.split(",")]
    kata = args.dialect == "kata"
    out = sys.stdout
    plays = 0
    size = 19

    def reply(text=""):
        out.write("=" + (" " + text if text else "") + "\n\n")
        out.flush()

    def info_line(visits):
        w = winrates[min(plays, len(winrates) - 1)]
        pv = args.best
        if args.fault == "longpv":
            pv = " ".join(COLUMNS[i % size] + str(1 + (i // size) % size) for i in range(500))
        if kata:
            first = "info move %s visits %d winrate %.6f scoreLead %s prior 0.3 order 0 pv %s" % (
                args.best, visits, w, args.lead, pv)
            second = "info move D4 visits %d winrate %.6f scoreLead 0.0 prior 0.2 order 1 pv D4 C3" % (
                max(1, visits // 2), max(0.0, w - 0.1))
            line = first + " " + second
            for extra in range(2, args.candidates):
                vertex = COLUMNS[(extra + 5) % size] + str(1 + (extra * 7) % size)
                line += (" info move %s visits %d winrate %.6f scoreLead -1.0 prior 0.01 order %d"
                         " pv %s D4 C3") % (vertex, max(1, visits // 3),
                                            max(0.0, w - 0.005 * extra), extra, vertex)
            # The side to move owns the left half, the other the right.
            line += " ownership " + " ".join(
                "0.9" if i % size < size // 2 else ("-0.6" if i % size > size // 2 else "0.1")
                for i in range(size * size))
        else:
            first = "info move %s visits %d winrate %d prior 3000 lcb 4000 order 0 pv %s" % (
                args.best, visits, int(w * 10000), pv)
            second = "info move D4 visits %d winrate %d prior 2000 lcb 3000 order 1 pv D4 C3" % (
                max(1, visits // 2), int(max(0.0, w - 0.1) * 10000))
            line = first + " " + second
        return line

    pending = bytearray()

    def input_waiting(timeout):
        if b"\n" in pending:
            return True
        ready, _, _ = select.select([0], [], [], timeout)
        return bool(ready)

    def read_line():
        while b"\n" not in pending:
            chunk = os.read(0, 65536)
            if not chunk:
                return None
            pending.extend(chunk)
        end = pending.index(b"\n")
        line = bytes(pending[:end]).decode("utf-8", "replace")
        del pending[:end + 1]
        return line

    def analyse():
        if args.fault == "silent":
            return
        out.write("=\n")
        out.flush()
        visits = 10
        sent = 0
        while True:
            if input_waiting(0.005):
                out.write("\n")
                out.flush()
                return
            if args.fault == "crash" and sent == 2:
                os._exit(9)
            if args.fault == "flood":
                out.write("info move " + "X" * (2 << 20) + "\n")
                for _ in range(200):
                    out.write(info_line(visits) + "\n")
            if args.fault == "malformed":
                out.write("info move Z99 visits 3 winrate 0.5 pv Z99\n")
                out.write("info move C3 visits many winrate 0.5 pv C3\n")
                out.write("info move C3 visits 3 winrate 7 pv C3\n")
                out.write("info move C3 visits 3 winrate 0.5 pv C3 ownership 1 2\n")
                out.write("info move C3\n")
            out.write(info_line(visits) + "\n")
            out.flush()
            sent += 1
            visits += 10

    while True:
        raw = read_line()
        if raw is None:
            return
        line = raw.strip()
        if not line or args.fault == "mute":
            continue
        words = line.split()
        if words[0].isdigit():
            words = words[1:]
        command = words[0] if words else ""
        if command == "list_commands":
            reply("\n".join(["name", "version", "list_commands", "boardsize", "komi",
                             "clear_board", "play", "genmove", "quit",
                             "kata-analyze" if kata else "lz-analyze"]))
        elif command == "name":
            reply("Fault Engine")
        elif command == "version":
            reply("1.0")
        elif command == "boardsize":
            size = int(words[1])
            reply()
        elif command == "clear_board":
            plays = 0
            reply()
        elif command == "play":
            plays += 1
            reply()
        elif command in ("kata-analyze", "lz-analyze"):
            analyse()
        elif command == "quit":
            reply()
            return
        else:
            reply()


if __name__ == "__main__":
    main()
