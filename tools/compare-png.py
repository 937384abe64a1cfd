#!/usr/bin/env python3
"""Compares two PNG pictures (8-bit RGB or RGBA, not interlaced) pixel by pixel and prints the
number of pixels that differ, the largest difference of a channel and the box that holds them.
Exits 0 when they are the same size and no channel differs by more than --tolerance, 1 otherwise.

    tools/compare-png.py A.png B.png [--tolerance N] [--diff OUT.ppm]
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()

    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")

    pos = 8
    idat = b""
    width = height = depth = colour = interlace = None

    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length

        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break

    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlacing is read")

    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows = []
    previous = bytearray(stride)

    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])

        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0

            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + predictor) & 255

        rows.append(row)
        previous = row

    return width, height, channels, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--tolerance", type=int, default=0)
    parser.add_argument("--diff", help="writes a PPM with the differing pixels in white")
    args = parser.parse_args()

    w1, h1, c1, rows1 = read_png(args.first)
    w2, h2, c2, rows2 = read_png(args.second)

    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1}x{h1} and {w2}x{h2}")
        return 1

    differing = 0
    largest = 0
    box = None
    mask = bytearray(w1 * h1 * 3)

    for y in range(h1):
        r1, r2 = rows1[y], rows2[y]

        for x in range(w1):
            # Compares the colour channels, and alpha where both have it.
            d = max(abs(r1[x * c1 + k] - r2[x * c2 + k]) for k in range(3))

            if c1 == 4 and c2 == 4:
                d = max(d, abs(r1[x * 4 + 3] - r2[x * 4 + 3]))

            if d > 0:
                differing += 1
                largest = max(largest, d)
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
                mask[(y * w1 + x) * 3:(y * w1 + x) * 3 + 3] = b"\xff\xff\xff"

    if args.diff:
        with open(args.diff, "wb") as f:
            f.write(f"P6 {w1} {h1} 255\n".encode() + bytes(mask))

    print(f"{differing} of {w1 * h1} pixels differ, largest channel difference {largest}"
          + (f", within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}" if box else ""))
    return 0 if largest <= args.tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
