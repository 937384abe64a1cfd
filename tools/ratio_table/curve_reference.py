#!/usr/bin/env python3
"""Reference values for the static curve tests (tests/product/dsp/dynamics/StaticCurveTests.cpp).

An independent, literal transcription of the model and power curve formulas (including the
high-threshold handling: a knee ending past the fitted range ends on the exact power law, and a
knee ending past the tail start hands over to a tail anchored at the knee end), reading only
the generated table data. Prints C++ initialisers for the test's case tables.

Usage: python3 tools/ratio_table/curve_reference.py [product/dsp/dynamics/RatioTable.cpp]
"""

import math
import re
import sys


def load_table (path):
    text = open (path).read ()
    rows = [([float (v) for v in m.group (1).split (",")], float (m.group (2)))
            for m in re.finditer (r"\{ \{ ([^}]*) \}, ([0-9.]+) \}", text)]
    tails = [float (v) for v in re.findall (r"([0-9.]+),", text.split ("ratioTableTailStarts")[1])]
    assert len (rows) == 99 and len (tails) == 99
    return rows, tails


ROWS, TAILS = load_table (sys.argv[1] if len (sys.argv) > 1 else "product/dsp/dynamics/RatioTable.cpp")


def poly (c, x):
    return sum (ci * x ** i for i, ci in enumerate (c))


class Model:
    def __init__ (self, t, knee, ratio, flag):
        rq = math.floor (min (ratio, 10.9) * 10) / 10
        self.ir = 1 / rq
        self.row = max (0, min (98, int (rq * 10 - 11)))
        c, xmax = ROWS[self.row]
        self.c = c
        self.m = (1 / t) ** (1 / rq) * t
        self.e = (1 - 0.95 * knee) * t + t
        self.s = 0.0
        if flag:
            k = (3 * rq / (4 * rq - 1)) ** (1 / (1 / rq - 1))
            self.s = max (0.0, t - (self.e - t) / (k - 1))
        d = self.e - self.s
        ye = self.m * poly (c, self.e) if self.e <= xmax else self.m * self.e ** (1 / rq)
        g = (1 / rq) * (ye / self.e) * d
        self.k3 = -(3 * d - 4 * (ye - self.s) + g) / d ** 3
        self.k4 = (2 * d - 3 * (ye - self.s) + g) / d ** 4
        x0 = TAILS[self.row]
        if self.e > x0:
            x0, level = self.e, ye
        else:
            level = self.m * poly (c, x0)
        self.x0 = x0
        v = math.sqrt ((level / x0 ** 2) * (1 - 1 / rq))
        self.b = level / x0 - v
        self.a = 1 / v - x0

    def gain (self, x):
        if self.ir == 1.0 or x <= self.s:
            return 1.0
        if x < self.e:
            return 1 + (self.k4 * (x - self.s) + self.k3) * (x - self.s) ** 3 / x
        if x >= self.x0:
            return 1 / (x + self.a) + self.b
        return self.m * poly (self.c, x) / x


def knee_gain (w, r, t, x):
    ew = t + w
    sw = max (0.0, t - w / ((3 / (r + 2)) ** (1 / (1 - r)) - 1))
    if x <= sw:
        return 1.0
    if x >= ew:
        return (x / t) ** (1 - r)
    me = (ew / t) ** (1 - r)
    d = ew - sw
    h = (2 - r) * me * d
    return 1 + (x - sw) ** 3 / x * ((2 * d - 3 * (me * ew - sw) + h) / d ** 4 * (x - sw)
                                    - (3 * d - 4 * (me * ew - sw) + h) / d ** 3)


class Power:
    def __init__ (self, t, knee, r):
        self.t, self.r = t, r
        d = Model (t, knee, r, True).gain (t)
        e = d * t
        lo, hi = 0.01 * t, t
        if knee_gain (lo, r, t, e) > d:
            h = knee_gain (t, r, t, e)
            while True:
                mid = (lo + hi) / 2
                u = knee_gain (mid, r, t, e)
                if (u - d) * (h - d) < 0:
                    lo = mid
                else:
                    hi, h = mid, u
                if not abs (lo - hi) > 1e-5 * t:
                    break
            w = (lo + hi) / 2
        else:
            w = 0.01 * t
        self.width = w
        self.e = t + w
        self.s = max (0.0, t - w / ((3 / (r + 2)) ** (1 / (1 - r)) - 1))
        me = (self.e / t) ** (1 - r)
        dk = self.e - self.s
        h = (2 - r) * me * dk
        self.k3 = -(3 * dk - 4 * (me * self.e - self.s) + h) / dk ** 3
        self.k4 = (2 * dk - 3 * (me * self.e - self.s) + h) / dk ** 4

    def gain (self, x):
        if x <= self.s:
            return 1.0
        if x < self.e:
            return 1 + (self.k4 * (x - self.s) + self.k3) * (x - self.s) ** 3 / x
        return (x / self.t) ** (1 - self.r)


MODEL_CASES = [
    # threshold dB, knee, ratio, flag
    (0.0, 0.5, 4.0, True), (-20.0, 0.3, 2.5, True), (-20.0, 0.3, 2.5, False), (-10.0, 1.0, 10.9, True),
    (-35.0, 0.0, 1.1, False), (-6.0, 0.8, 7.3, True), (-48.0, 0.6, 3.4, True), (6.0, 0.2, 1.5, True),
    (18.0, 0.0, 10.9, True), (18.0, 1.0, 2.0, False), (12.0, 0.5, 5.5, True), (9.0, 0.0, 1.1, True),
]
LEVEL_FACTORS = [0.3, 0.9, 1.02, 1.5, 2.5, 4.0, 12.0]


def main ():
    print ("// model curves: threshold dB, knee, ratio, flag; row, knee start, knee end, k3, k4, x0, A, B")
    for tdb, k, r, f in MODEL_CASES:
        m = Model (10 ** (tdb / 20), k, r, f)
        print ("    { %.1f, %.2f, %.1f, %s, %d, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g, %.17g },"
               % (tdb, k, r, "true" if f else "false", m.row, m.s, m.e, m.k3, m.k4, m.x0, m.a, m.b))
    print ("// model gains: threshold dB, knee, ratio, flag, level, gain")
    for tdb, k, r, f in MODEL_CASES:
        t = 10 ** (tdb / 20)
        m = Model (t, k, r, f)
        levels = sorted (set ([t * q for q in LEVEL_FACTORS] + [0.01, 0.1, 1.0, 3.0, 5.0, 5.8, 8.0, 30.0]))
        for x in levels:
            print ("    { %.1f, %.2f, %.1f, %s, %.17g, %.17g }," % (tdb, k, r, "true" if f else "false", x, m.gain (x)))
    print ("// power curves: threshold dB, knee, ratio; knee start, knee end, k3, k4, gains at T*0.5, T, T*1.1, T*3")
    for tdb, k, r in [(0.0, 0.5, 4.0), (-20.0, 0.3, 2.5), (-10.0, 1.0, 10.9), (-40.0, 0.0, 1.1), (18.0, 0.7, 6.0)]:
        t = 10 ** (tdb / 20)
        p = Power (t, k, r)
        print ("    { %.1f, %.2f, %.1f, %.17g, %.17g, %.17g, %.17g, { %.17g, %.17g, %.17g, %.17g } },"
               % (tdb, k, r, p.s, p.e, p.k3, p.k4, p.gain (0.5 * t), p.gain (t), p.gain (1.1 * t), p.gain (3 * t)))


if __name__ == "__main__":
    main ()
