#!/usr/bin/env python3
"""Reference values for the peak limiter tests (tests/product/dsp/limiter/PeakLimiterTests.cpp).

A plain, sample-by-sample model of the limiter written straight from its formulas: soft ceiling,
gain in dB through three Bessel-smoothed release stages, optional linking of the stage gains,
soft minimum, and the two meter followers. Run it and paste the printed numbers into the tests.
"""

import math

K0 = 10.0 ** (-3.0 / 20.0)
FRACTION = 10.0 ** (-1.5 / 20.0)
CEILING = 1.0
KNEE_START = CEILING * FRACTION
KNEE_END = (2.0 - FRACTION) * CEILING
HALF_WIDTH = (KNEE_END - KNEE_START) / 2.0


def soft_ceiling(x):
    if abs(x) < KNEE_START:
        return 1.0
    if abs(x) > KNEE_END:
        return CEILING / abs(x)
    a = -KNEE_START if x < 0 else KNEE_START
    u = (x - a) / HALF_WIDTH
    y = a + HALF_WIDTH * u * (1 - 89 / 512 * u ** 4 + 145 / 2048 * u ** 6 - 95 / 8192 * u ** 8 + 23 / 32768 * u ** 10)
    return y / x


def soft_minimum(c, d):
    m = min(c, d)
    f = 1.0 if m >= 1.0 else (K0 if m <= K0 else m)
    l = d / c
    if l <= f:
        return d
    if l >= 2.0 - f:
        return c
    return c * ((l + f) ** 2 / 4.0 - l) / (f - 1.0)


def one_pole(f):
    if f >= 0.5:
        return (1.0, 0.0, 0.0)
    k = 1.0 / math.tan(math.pi * f)
    return (1.0 / (1.0 + k), 1.0 / (1.0 + k), (k - 1.0) / (k + 1.0))


def bessel3(f):
    g = (1.0 / math.tan(math.pi * f)) * 1.7556723686812092
    d = g ** 3 + 6 * g ** 2 + 15 * g + 15
    return ([15 / d, 45 / d, 45 / d, 15 / d],
            [(3 * g ** 3 + 6 * g ** 2 - 15 * g - 45) / d,
             (-3 * g ** 3 + 6 * g ** 2 + 15 * g - 45) / d,
             (g ** 3 - 6 * g ** 2 + 15 * g - 15) / d])


class Stage:
    def __init__(self, bessel_hz, release_hz, rate):
        self.b, self.a = bessel3(bessel_hz / rate)
        self.rel = one_pole(release_hz / rate)
        self.x = [0.0, 0.0, 0.0]
        self.y = [0.0, 0.0, 0.0]
        self.q = 0.0
        self.p = 0.0

    def step(self, d):
        b, a, x, y = self.b, self.a, self.x, self.y
        v = b[0] * d + b[1] * x[0] + b[2] * x[1] + b[3] * x[2] + a[0] * y[0] + a[1] * y[1] + a[2] * y[2]
        self.x = [d, x[0], x[1]]
        self.y = [v, y[0], y[1]]
        r = v if v < self.p else self.rel[0] * v + self.rel[1] * self.q + self.rel[2] * self.p
        self.q, self.p = v, r
        return 10.0 ** (r / 20.0)


class Follower:
    """Mean of the channels' smoothed |x|, instant attack, 300 ms release."""

    def __init__(self, rate, channels, inverted):
        self.sm = one_pole(1000.0 / math.pi / rate)
        self.rel = one_pole(1.0 / (0.6 * math.pi) / rate)
        self.inverted = inverted
        steady = (self.sm[0] + self.sm[1]) / (1.0 - self.sm[2]) if inverted else 0.0
        self.sx = [1.0 if inverted else 0.0] * channels
        self.sy = [steady] * channels
        self.prev = 0.0
        self.out = 0.0

    def step(self, values):
        smoothed = []
        for ch, v in enumerate(values):
            y = self.sm[0] * abs(v) + self.sm[1] * self.sx[ch] + self.sm[2] * self.sy[ch]
            self.sx[ch], self.sy[ch] = abs(v), y
            smoothed.append(y)
        o = sum(smoothed) / len(smoothed)
        if self.inverted:
            o = 1.0 - o
        self.out = self.rel[0] * o + self.rel[1] * self.prev + self.rel[2] * self.out if o < self.out else o
        self.prev = o


class Limiter:
    def __init__(self, rate, threshold, channels, linked):
        self.threshold = threshold
        self.linked = linked
        self.stages = [[Stage(bh, rh, rate) for _ in range(channels)]
                       for bh, rh in ((100.0 / 3.0, 2.0), (200.0, 8.0), (500.0, 20.0))]
        self.level = Follower(rate, channels, False)
        self.gain = Follower(rate, channels, True)

    def step(self, frame):
        self.level.step(frame)
        s = [soft_ceiling(abs(v) / self.threshold) for v in frame]
        d = [20.0 * math.log10(g) for g in s]
        for stage in self.stages:
            g = [stage[ch].step(d[ch]) for ch in range(len(frame))]
            if self.linked:
                g = [sum(g) / len(g)] * len(g)
            s = [soft_minimum(s[ch], g[ch]) for ch in range(len(frame))]
        self.gain.step(s)
        return [v * s[ch] for ch, v in enumerate(frame)]


def steady_gain(r):
    """A constant level r (in units of the threshold): every stage settles on the instantaneous gain."""
    s0 = soft_ceiling(r)
    s = s0
    for _ in range(3):
        s = soft_minimum(s, s0)
    return s0, s


def knee_peak():
    """Highest output level of the knee, in units of the threshold (golden-section search)."""
    level = lambda r: soft_ceiling(r) * r
    a, b = KNEE_START, KNEE_END
    g = (math.sqrt(5.0) - 1.0) / 2.0
    for _ in range(200):
        c, d = b - g * (b - a), a + g * (b - a)
        if level(c) > level(d):
            b = d
        else:
            a = c
    return a, level(a)


def main():
    # The knee polynomial rises slightly above the ceiling before it lands on it (its slope
    # and curvature both vanish at the knee end); the dispatch's 1/1.006 margin covers this.
    at, peak = knee_peak()
    print("// Knee peak: level %.17g reaches %.17g of the threshold" % (at, peak))

    print("// Steady levels (units of the threshold): level, instantaneous gain, settled gain")
    for r in (0.5, 0.9, 1.0, 1.006, 1.1, 1.2, 2.0, 10.0):
        s0, s = steady_gain(r)
        print("{ %r, %.17g, %.17g }," % (r, s0, s))

    # Linked: left at a full-scale level, right at a tenth of it; the stage gains settle on the
    # mean of the two instantaneous gains (right's is 1).
    r = 1.5
    s0 = soft_ceiling(r)
    mean = (s0 + 1.0) / 2.0
    left = right = None
    left, right = s0, 1.0
    for _ in range(3):
        left = soft_minimum(left, mean)
        right = soft_minimum(right, mean)
    print("// Linked steady, left level %r, right quiet: left gain, right gain" % r)
    print("%.17g, %.17g" % (left, right))

    # A single sample of 2.0 (threshold 1) on a 0.01 probe, at 48 kHz: the gain (out / in) at
    # the listed frames, unlinked left channel and, linked, the right channel that carries only
    # the probe; then both meters after the last frame.
    rate = 48000.0
    frames = (0, 1, 10, 100, 1000, 4800, 24000, 47999)
    for linked in (False, True):
        lim = Limiter(rate, 1.0, 2, linked)
        gains = {}
        for i in range(frames[-1] + 1):
            left = 2.0 if i == 0 else 0.01
            right = 0.01
            out = lim.step([left, right])
            if i in frames:
                gains[i] = (out[0] / left, out[1] / right)
        print("// Spike on a probe, %s: frame, left gain, right gain" % ("linked" if linked else "unlinked"))
        for i in frames:
            print("{ %d, %.17g, %.17g }," % (i, gains[i][0], gains[i][1]))
        print("// meters after the last frame: level, gain (1 - follower)")
        print("%.17g, %.17g" % (lim.level.out, 1.0 - lim.gain.out))

    lim = Limiter(rate, 1.0, 1, False)
    gains = {}
    for i in range(frames[-1] + 1):
        x = 2.0 if i == 0 else 0.01
        out = lim.step([x])
        if i in frames:
            gains[i] = out[0] / x
    print("// Spike on a probe, one channel: frame, gain")
    for i in frames:
        print("{ %d, %.17g }," % (i, gains[i]))
    print("// meters: level, gain")
    print("%.17g, %.17g" % (lim.level.out, 1.0 - lim.gain.out))


if __name__ == "__main__":
    main()
