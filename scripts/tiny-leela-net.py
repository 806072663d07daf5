#!/usr/bin/env python3
"""Writes a tiny network for Leela Zero (text weights, format version 1).

The values come from a seeded generator, so the same arguments always give
the same file. The engine plays weak moves with it, quickly, and speaks its
whole protocol (lz-analyze included): enough for tests and benchmarks.

usage: tiny-leela-net.py [--filters F] [--blocks B] [--seed S] OUT
"""

import argparse
import random
import sys

BOARD = 19 * 19
INPUT_PLANES = 18
VALUE_HIDDEN = 256


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--filters", type=int, default=8)
    parser.add_argument("--blocks", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("out")
    args = parser.parse_args()
    if args.filters < 1 or args.blocks < 1:
        sys.exit("tiny-leela-net.py: --filters and --blocks must be at least 1")
    rng = random.Random(args.seed)

    lines = ["1"]

    def weights(count, spread=0.1):
        lines.append(" ".join("%.4g" % rng.gauss(0.0, spread) for _ in range(count)))

    def variances(count):
        lines.append(" ".join("%.4g" % rng.uniform(0.5, 1.5) for _ in range(count)))

    def convolution(inputs, outputs, size):
        weights(inputs * outputs * size * size)
        weights(outputs, 0.01)  # biases
        weights(outputs, 0.01)  # batch-norm means
        variances(outputs)  # batch-norm variances

    f = args.filters
    convolution(INPUT_PLANES, f, 3)
    for _ in range(args.blocks):
        convolution(f, f, 3)
        convolution(f, f, 3)
    # Policy head: a 1x1 convolution to 2 planes, then every point and pass.
    convolution(f, 2, 1)
    weights(2 * BOARD * (BOARD + 1), 0.05)
    weights(BOARD + 1, 0.01)
    # Value head: a 1x1 convolution to 1 plane, a hidden layer, one output.
    convolution(f, 1, 1)
    weights(BOARD * VALUE_HIDDEN, 0.05)
    weights(VALUE_HIDDEN, 0.01)
    weights(VALUE_HIDDEN, 0.05)
    weights(1, 0.01)

    with open(args.out, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
