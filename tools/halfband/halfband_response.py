#!/usr/bin/env python3
"""Reference figures for the half-band kernels, computed from the windowed-sinc formula alone.

Prints, for each tap count, the kernel's centre tap and sum, the coefficient count of the
polyphase branch, and the magnitude response at a few frequencies (fractions of the rate the
kernel runs at). The oversampling tests take their tolerances from these figures.
"""
import math

BH7 = [0.2712203605850388, -0.4334446123274422, 0.2180041228929303, -0.06578534329560609,
       0.01076186730534183, -0.0007700127105808265, 0.00001368088305992921]


def windowed_sinc(n, divisor):
    m = (n - 1) / 2
    s = []
    for i in range(n):
        u = (i - m) / (divisor / 2)
        if u == 0:
            v = 1.0
        elif u == int(u):
            v = 0.0
        else:
            v = math.sin(math.pi * u) / (math.pi * u)
        t = i / (n - 1)
        w = sum(c * math.cos(2 * math.pi * k * t) for k, c in enumerate(BH7))
        s.append(v * w)
    total = sum(s)
    return [x / total for x in s]


def magnitude(kernel, f):
    re = sum(h * math.cos(2 * math.pi * f * i) for i, h in enumerate(kernel))
    im = sum(h * math.sin(2 * math.pi * f * i) for i, h in enumerate(kernel))
    return math.hypot(re, im)


def db(x):
    return 20 * math.log10(max(x, 1e-300))


for n in (345, 51, 23):
    k = windowed_sinc(n, 4)
    a = n >> 1
    taps = [i for i in range(n) if (i - a) % 2 != 0]
    print(f"n={n}: centre={k[a]!r} sum={sum(k)!r} tapCount={len(taps)} "
          f"sumOdd={sum(k[i] for i in taps)!r} end={k[0]!r}")
    # worst pass-band deviation up to f and worst stop-band level beyond 0.5 - f
    for fp in (0.05, 0.1, 0.15, 0.2, 0.21, 0.22, 0.23, 0.24):
        grid = [fp * j / 200 for j in range(201)]
        dev = max(abs(magnitude(k, f) - 1) for f in grid)
        sgrid = [0.5 - fp + (fp) * j / 200 for j in range(201)]
        stop = max(magnitude(k, f) for f in sgrid)
        print(f"   pass to {fp}: max dev {dev:.3e}   stop from {0.5 - fp}: max {db(stop):.1f} dB")

# Test points of the oversampling tests: bins of a 2048-sample window at the higher rate; the
# image (or alias) of bin k sits at bin 1024 - k.
print("test points (|H| at bin/2048):")
for n, k in ((345, 410), (51, 205), (23, 102)):
    kern = windowed_sinc(n, 4)
    print(f"   n={n}: pass bin {k}: {magnitude(kern, k / 2048)!r}   "
          f"image bin {1024 - k}: {magnitude(kern, (1024 - k) / 2048)!r}")
