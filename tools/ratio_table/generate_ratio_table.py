#!/usr/bin/env python3
"""Generates product/dsp/dynamics/RatioTable.cpp, the model curve's polynomial table.

Each row i (ratio r = 1.1 + i/10) is the unweighted least-squares fit of an
8th-degree polynomial to x^(1/r) on the uniform grid x = 0, 0.01, ..., 6.00
(601 points), solved exactly enough (normal equations in 60-digit decimal
arithmetic) that the result is independent of the machine. Coefficients are
stored the way the voiced rows were stored: nine decimals, or three
significant digits when smaller than 1e-4 (this drops the late crossings of
the low-ratio rows, which is part of their character). The five voiced rows
(1.1, 2.0, 4.0, 10.0, 10.9) are kept verbatim; the generator reports how
closely its own fit reproduces them.

xmax (where the tail search starts) is interpolated monotonically between the
voiced rows. The tail start x0 of every row is found here, once, with the
bisection the curve uses, so nothing searches at run time.

Every row is checked against the model's properties (ripple bands, crossings,
tail search ending below xmax); any failure stops the generator.

Standard library only. Usage:
    python3 tools/ratio_table/generate_ratio_table.py [output.cpp]
"""

import math
import sys
from decimal import Decimal, getcontext

getcontext().prec = 60

DEGREE = 8
GRID_STEP = Decimal ("0.01")
GRID_POINTS = 601                 # 0 .. 6.00
ROW_COUNT = 99

# The voiced rows, as stored (c0..c8, xmax).
VOICED = {
    11: (["0.008089369", "1.165029822", "-0.319041799", "0.224483703", "-0.103484717",
          "0.029307465", "-0.004919235", "0.000448306", "-1.71e-05"], "5.930535366"),
    20: (["0.125437303", "1.89355926", "-2.10291268", "1.712803103", "-0.836935333",
          "0.244613268", "-0.041879389", "0.003868929", "-0.000148771"], "5.910248388"),
    40: (["0.349209247", "1.963191974", "-2.886432008", "2.52741206", "-1.277833618",
          "0.381017687", "-0.066097775", "0.006163635", "-0.00023867"], "5.90980244"),
    100: (["0.609941924", "1.526249696", "-2.633322055", "2.436333055", "-1.267239513",
           "0.38448223", "-0.067487284", "0.006346825", "-0.000247345"], "5.90013476"),
    109: (["0.628504776", "1.484238647", "-2.589532909", "2.405696759", "-1.254009316",
           "0.380975608", "-0.066932332", "0.006298759", "-0.000245593"], "5.900096872"),
}

# Deviation of the voiced rows from x^(1/r) in dB, as published with them.
VOICED_RIPPLE_X = [0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 3, 4, 5, 5.9]


# ---------------------------------------------------------------- fitting

def solve (matrix, rhs):
    """Gaussian elimination with partial pivoting, in Decimal."""
    n = len (rhs)
    a = [row[:] + [rhs[i]] for i, row in enumerate (matrix)]
    for col in range (n):
        pivot = max (range (col, n), key=lambda r: abs (a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range (col + 1, n):
            f = a[r][col] / a[col][col]
            for k in range (col, n + 1):
                a[r][k] -= f * a[col][k]
    x = [Decimal (0)] * n
    for r in range (n - 1, -1, -1):
        s = a[r][n] - sum (a[r][k] * x[k] for k in range (r + 1, n))
        x[r] = s / a[r][r]
    return x


GRID = [GRID_STEP * k for k in range (GRID_POINTS)]
POWERS = [[Decimal (1)] + [x ** p for p in range (1, 2 * DEGREE + 1)] for x in GRID]
GRAM = [[sum (pw[i + j] for pw in POWERS) for j in range (DEGREE + 1)] for i in range (DEGREE + 1)]


def fit_row (tenths):
    """Exact least-squares coefficients for ratio tenths/10."""
    exponent = Decimal (10) / Decimal (tenths)
    targets = [(x ** exponent if x > 0 else Decimal (0)) for x in GRID]
    rhs = [sum (pw[i] * t for pw, t in zip (POWERS, targets)) for i in range (DEGREE + 1)]
    return solve (GRAM, rhs)


def stored_text (value):
    """The stored form: nine decimals, or three significant digits below 1e-4."""
    if abs (value) < Decimal ("1e-4"):
        return "%.2e" % float (value)
    text = "%.9f" % value.quantize (Decimal ("1e-9"))
    text = text.rstrip ("0")
    return text if not text.endswith (".") else text + "0"


# ---------------------------------------------------------------- xmax

def pchip (xs, ys, x):
    """Monotone cubic (Fritsch-Carlson) through the knots."""
    n = len (xs)
    h = [xs[i + 1] - xs[i] for i in range (n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range (n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range (1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    for i in (0, n - 1):
        k = 0 if i == 0 else n - 2
        if m[i] * d[k] <= 0:
            m[i] = 0.0
        elif abs (m[i]) > 3 * abs (d[k]):
            m[i] = 3 * d[k]
    j = max (k for k in range (n - 1) if xs[k] <= x) if x < xs[-1] else n - 2
    t = (x - xs[j]) / h[j]
    h00 = (1 + 2 * t) * (1 - t) ** 2
    h10 = t * (1 - t) ** 2
    h01 = t * t * (3 - 2 * t)
    h11 = t * t * (t - 1)
    return h00 * ys[j] + h10 * h[j] * m[j] + h01 * ys[j + 1] + h11 * h[j] * m[j + 1]


# ---------------------------------------------------------------- the curve's view of a row

def poly (c, x):
    s = 0.0
    for coefficient in reversed (c):
        s = s * x + coefficient
    return s


def ripple_db (c, ratio, x):
    return 20.0 * math.log10 (poly (c, x) / x ** (1.0 / ratio))


def tail_start (c, xmax, ratio):
    """The curve's tail search at scale 1, with caps; None when it cannot end."""
    inv = 1.0 / ratio

    def q (x):
        return inv * poly (c, x) / x - x ** (inv - 1.0) * inv

    hi = xmax
    q_hi = q (hi)
    lo = xmax - 0.1
    steps = 0
    while q (lo) * q_hi >= 0.0:
        lo -= 0.1
        steps += 1
        if lo <= 0.0 or steps > 100:
            return None
    n = q (lo)
    for _ in range (200):
        mid = (lo + hi) / 2.0
        value = q (mid)
        if value * n < 0.0:
            hi = mid
        else:
            n = value
            lo = mid
        if abs (value) < 1e-6:
            return (lo + hi) / 2.0
    return None


def crossings (c, ratio, upper, samples=60000):
    """Where P(x) meets x^(1/ratio) on (0, upper], to about 1e-4."""
    def f (x):
        return poly (c, x) - x ** (1.0 / ratio)
    found = []
    x_prev = 1e-6
    f_prev = f (x_prev)
    for k in range (1, samples + 1):
        x = upper * k / samples
        fx = f (x)
        if (fx < 0.0) != (f_prev < 0.0):
            found.append (0.5 * (x + x_prev))
        x_prev, f_prev = x, fx
    return found


def last_crossing (c, ratio, lo, hi):
    """The largest crossing in [lo, hi], by scanning then bisecting."""
    def f (x):
        return poly (c, x) - x ** (1.0 / ratio)
    samples = 10000
    best = None
    for k in range (samples):
        a = lo + (hi - lo) * k / samples
        b = lo + (hi - lo) * (k + 1) / samples
        if (f (a) < 0.0) != (f (b) < 0.0):
            for _ in range (80):
                m = 0.5 * (a + b)
                if (f (m) < 0.0) == (f (a) < 0.0):
                    a = m
                else:
                    b = m
            best = 0.5 * (a + b)
    if best is None:
        raise RuntimeError ("ratio %.1f: no crossing in [%g, %g]" % (ratio, lo, hi))
    return best


# ---------------------------------------------------------------- the checks

XMAX_LOW, XMAX_HIGH = 5.900096872, 5.930535366
XMAX_MARGIN = 1e-4
CROSSINGS_ALL = [(0.005, 0.06), (0.25, 0.40), (0.85, 1.00), (1.70, 1.86), (2.65, 2.82)]
CROSSINGS_LATE = [(3.70, 3.85), (4.65, 4.80), (5.40, 5.50)]


def check_row (i, c, xmax, x0, voiced):
    ratio = (11 + i) / 10.0
    problems = []
    if not XMAX_LOW <= xmax <= XMAX_HIGH:
        problems.append ("xmax %.9f outside [%.9f, %.9f]" % (xmax, XMAX_LOW, XMAX_HIGH))
    if not c[0] > 0.0:
        problems.append ("c0 %.9g not positive" % c[0])
    grid = [0.02 * 10 ** (k / 50.0) for k in range (51)]          # 0.02 .. 0.2
    trough = min (ripple_db (c, ratio, x) for x in grid)
    if not -0.80 <= trough <= -0.10:
        problems.append ("trough %.3f dB between 0.02 and 0.2" % trough)
    bump = max (ripple_db (c, ratio, 0.3 + 0.6 * k / 60.0) for k in range (61))
    if not 0.005 <= bump <= 0.20:
        problems.append ("bump %.3f dB near 0.5" % bump)
    found = crossings (c, ratio, xmax)
    expected = CROSSINGS_ALL + (CROSSINGS_LATE if ratio >= 1.6 - 1e-9 else [])
    for lo, hi in expected:
        if not any (lo <= x <= hi for x in found):
            problems.append ("no crossing in [%.3f, %.3f] (found %s)"
                             % (lo, hi, ", ".join ("%.3f" % x for x in found)))
    # The voiced 10.9 row crosses a hair above its xmax; its tail search ends one crossing lower.
    if ratio >= 1.6 - 1e-9 and not voiced and not (found and xmax - 0.1 < found[-1] < xmax):
        problems.append ("no crossing just below xmax")
    if x0 is None:
        problems.append ("tail search does not end")
    elif not (2.70 <= x0 < xmax):
        problems.append ("tail start %.6f outside [2.70, xmax)" % x0)
    return problems


def main ():
    output = sys.argv[1] if len (sys.argv) > 1 else "product/dsp/dynamics/RatioTable.cpp"

    voiced_tenths = sorted (VOICED)
    xmax_knots = [float (VOICED[t][1]) for t in voiced_tenths]

    rows_text = []
    fits = {}
    for i in range (ROW_COUNT):
        tenths = 11 + i
        exact = fit_row (tenths)
        fits[tenths] = exact
        if tenths in VOICED:
            coefficients, xmax_text = VOICED[tenths]
            rows_text.append ((list (coefficients), xmax_text, True))
        else:
            stored = [stored_text (v) for v in exact]
            xmax = pchip (voiced_tenths, xmax_knots, tenths)
            if tenths >= 16:
                # The rounded row's last crossing wanders around 5.9; keep it below xmax so
                # the tail takes over there, as in the neighbouring rows.
                last = last_crossing ([float (v) for v in stored], tenths / 10.0, 5.85, 5.95)
                xmax = max (xmax, math.ceil ((last + XMAX_MARGIN) * 1e9) / 1e9)
            rows_text.append ((stored, "%.9f" % xmax, False))

    # Reproduction of the voiced rows by this fit.
    print ("voiced rows against this generator's fit:")
    for tenths in voiced_tenths:
        stored, _ = VOICED[tenths]
        ours = [stored_text (v) for v in fits[tenths]]
        coef_diff = max (abs (float (a) - float (b)) for a, b in zip (stored, ours))
        differing = sum (1 for a, b in zip (stored, ours) if float (a) != float (b))
        ratio = tenths / 10.0
        given_c = [float (v) for v in stored]
        our_c = [float (v) for v in ours]
        ripple_diff = max (abs (ripple_db (given_c, ratio, x) - ripple_db (our_c, ratio, x))
                           for x in [0.005 * 10 ** (k / 100.0) for k in range (301)] if x <= 5.9)
        print ("  ratio %4.1f: %d of 9 stored coefficients differ, largest difference %.2e, "
               "ripple differs by at most %.4f dB over 0.005..5.9"
               % (ratio, differing, coef_diff, ripple_diff))

    failures = 0
    tails = []
    for i, (coefficients, xmax_text, voiced) in enumerate (rows_text):
        c = [float (v) for v in coefficients]
        xmax = float (xmax_text)
        ratio = (11 + i) / 10.0
        x0 = tail_start (c, xmax, ratio)
        tails.append (x0)
        problems = check_row (i, c, xmax, x0, voiced)
        if problems:
            failures += 1
            print ("row %d (ratio %.1f)%s: %s" % (i, ratio, " [voiced]" if voiced else "",
                                                   "; ".join (problems)))
    if failures:
        print ("%d rows fail their checks; nothing written" % failures)
        return 1

    print ("all %d rows pass; tail starts %.6f .. %.6f" % (ROW_COUNT, min (tails), max (tails)))

    lines = []
    lines.append ("// Generated by tools/ratio_table/generate_ratio_table.py; do not edit by hand.")
    lines.append ("// Rows for ratios 1.1, 2.0, 4.0, 10.0 and 10.9 are the voiced originals; the others are")
    lines.append ("// least-squares fits of x^(1/ratio) on x = 0, 0.01, ..., 6, stored in the same form.")
    lines.append ("")
    lines.append ("#include \"RatioTable.h\"")
    lines.append ("")
    lines.append ("namespace kavor")
    lines.append ("{")
    lines.append ("")
    lines.append ("const RatioTableRow ratioTable[ratioTableRowCount] =")
    lines.append ("{")
    for i, (coefficients, xmax_text, voiced) in enumerate (rows_text):
        lines.append ("    // ratio %.1f%s" % ((11 + i) / 10.0, " (voiced)" if voiced else ""))
        lines.append ("    { { %s }, %s }," % (", ".join (coefficients), xmax_text))
    lines.append ("};")
    lines.append ("")
    lines.append ("// Where each row's tail takes over: the curve's bisection run once per row, at scale 1.")
    lines.append ("const double ratioTableTailStarts[ratioTableRowCount] =")
    lines.append ("{")
    for i in range (0, ROW_COUNT, 5):
        lines.append ("    " + " ".join ("%.17g," % x for x in tails[i:i + 5]))
    lines.append ("};")
    lines.append ("")
    lines.append ("} // namespace kavor")
    with open (output, "w") as handle:
        handle.write ("\n".join (lines) + "\n")
    print ("wrote %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit (main ())
