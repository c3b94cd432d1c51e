#!/usr/bin/env python3
"""Draws the Kadrix v2 application icon and writes KadrixV2.ico.

A film frame (a rounded tile with sprocket holes punched through its top and
bottom bands) with a white play triangle: the program turns frames into a
video. Drawn from geometry with 8 x 8 supersampling, so the edges are
antialiased and the holes and corners have real alpha.

The icon holds three 32-bit images, 16, 32 and 48 pixels square, stored as
uncompressed DIBs (the form every Windows version reads). The 16-pixel image
leaves out the sprocket holes, which would be mush at that size, and draws
a larger play sign.

Usage: python3 resources/make-icon.py [--preview PNG]
  --preview PNG  also writes the three sizes, enlarged, side by side, to look at
"""
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48)
SUPERSAMPLE = 8

# Straight (not premultiplied) RGB, 0-255.
TILE_TOP = (255, 122, 48)      # warm orange
TILE_BOTTOM = (226, 54, 74)    # towards crimson
BAND_SHADE = 0.72              # the sprocket bands are the tile colour, darker
PLAY = (255, 255, 255)

TILE = (0.06, 0.06, 0.94, 0.94)   # left, top, right, bottom, in icon units
TILE_RADIUS = 0.17
BAND = 0.22                        # height of each sprocket band
HOLE_W, HOLE_H, HOLE_R = 0.105, 0.085, 0.025
HOLES = 4
PLAY_TRIANGLE = ((0.39, 0.355), (0.39, 0.645), (0.69, 0.50))
# At 16 pixels the triangle fills more of the tile and the bands are thinner,
# or the play sign shrinks to a few grey pixels.
SMALL_BAND = 0.16
SMALL_PLAY_TRIANGLE = ((0.35, 0.28), (0.35, 0.72), (0.75, 0.50))


def in_rounded_rect(x, y, left, top, right, bottom, radius):
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def in_triangle(x, y, tri):
    (ax, ay), (bx, by), (cx, cy) = tri

    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    has_neg = d1 < 0 or d2 < 0 or d3 < 0
    has_pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (has_neg and has_pos)


def hole_rects():
    left, top, right, bottom = TILE
    span = right - left
    gap = (span - HOLES * HOLE_W) / HOLES
    rects = []
    for band_top in (top, bottom - BAND):
        y0 = band_top + (BAND - HOLE_H) / 2 + (0.012 if band_top == top else -0.012)
        for i in range(HOLES):
            x0 = left + gap / 2 + i * (HOLE_W + gap)
            rects.append((x0, y0, x0 + HOLE_W, y0 + HOLE_H))
    return rects


def sample(x, y, small, holes):
    """Straight RGB of the icon at (x, y) in icon units; None when empty."""
    left, top, right, bottom = TILE
    if not in_rounded_rect(x, y, left, top, right, bottom, TILE_RADIUS):
        return None
    if not small:
        for hx0, hy0, hx1, hy1 in holes:
            if in_rounded_rect(x, y, hx0, hy0, hx1, hy1, HOLE_R):
                return None
    if in_triangle(x, y, SMALL_PLAY_TRIANGLE if small else PLAY_TRIANGLE):
        return PLAY
    t = (y - top) / (bottom - top)
    colour = tuple(a + (b - a) * t for a, b in zip(TILE_TOP, TILE_BOTTOM))
    band = SMALL_BAND if small else BAND
    if y < top + band or y > bottom - band:
        colour = tuple(c * BAND_SHADE for c in colour)
    return colour


def render(size):
    """Rows of (r, g, b, a) tuples, top row first, straight alpha."""
    small = size < 24
    holes = hole_rects()
    n = SUPERSAMPLE
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            # Premultiplied sums, so edge pixels take the colour of what
            # covers them rather than a darkened mix with "nothing".
            r = g = b = covered = 0
            for sy in range(n):
                y = (py + (sy + 0.5) / n) / size
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size
                    c = sample(x, y, small, holes)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        covered += 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / (n * n))))
        rows.append(row)
    return rows


def dib_entry(size, rows):
    """A 32-bit BI_RGB DIB as an icon stores it: double height, bottom-up
    BGRA colour rows, then the 1-bit AND mask (set where fully transparent)
    that pre-alpha Windows versions use."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + bytes(colour) + bytes(mask)


def ico_bytes(images):
    count = len(images)
    directory = struct.pack('<HHH', 0, 1, count)
    offset = 6 + 16 * count
    blobs = []
    for size, rows in images:
        blob = dib_entry(size, rows)
        # A width or height of 256 would be written as 0; ours are all smaller.
        directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return directory + b''.join(blobs)


def png_bytes(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
            + chunk(b'IEND', b''))


def preview(images, scale=6):
    """The sizes side by side, each pixel a scale x scale block, over a
    checkerboard so the alpha shows."""
    pad = 8
    width = sum(s * scale for s, _ in images) + pad * (len(images) + 1)
    height = max(s for s, _ in images) * scale + 2 * pad
    canvas = [[(200, 200, 200, 255) if ((x // 8 + y // 8) % 2) else (255, 255, 255, 255)
               for x in range(width)] for y in range(height)]
    x0 = pad
    for size, rows in images:
        for y in range(size * scale):
            for x in range(size * scale):
                r, g, b, a = rows[y // scale][x // scale]
                br, bg, bb, _ = canvas[pad + y][x0 + x]
                k = a / 255
                canvas[pad + y][x0 + x] = (round(r * k + br * (1 - k)), round(g * k + bg * (1 - k)),
                                           round(b * k + bb * (1 - k)), 255)
        x0 += size * scale + pad
    return png_bytes(width, height, canvas)


def main(argv):
    images = [(size, render(size)) for size in SIZES]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, 'KadrixV2.ico'), 'wb') as f:
        f.write(ico_bytes(images))
    if len(argv) == 3 and argv[1] == '--preview':
        with open(argv[2], 'wb') as f:
            f.write(preview(images))
    elif len(argv) != 1:
        print('usage: make-icon.py [--preview PNG]', file=sys.stderr)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
