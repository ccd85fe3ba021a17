#!/usr/bin/env python3
"""Draws the eight skin pictures of the forms and writes them as JPEG files.

Each picture is drawn here pixel by pixel, written as a binary PPM and
converted with cjpeg (libjpeg-turbo-progs) at quality 95 without chroma
subsampling, so the thin coloured lines keep their colours. No text is drawn.

    python3 forms/skins/make_skins.py        # writes forms/skin_*.jpg
"""

import os
import subprocess
import tempfile

FORMS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def grey(level):
    return (level, level, level)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def button_plate(top_line, body_top, body_bottom, frame=30, width=138, height=31):
    """A plate with a dark frame, a light line under its top edge and a body
    that darkens evenly towards the bottom."""
    rows = []
    body_rows = height - 3  # frame, light line ... frame
    for y in range(height):
        if y in (0, height - 1):
            rows.append([grey(frame)] * width)
            continue
        if y == 1:
            level = top_line
        else:
            level = round(body_top + (body_bottom - body_top) * (y - 2) / (body_rows - 1))
        rows.append([grey(frame)] + [grey(level)] * (width - 2) + [grey(frame)])
    return rows


def banner(width=696, height=69):
    """Olive green at the left turning to bright yellow-green by the middle,
    pale translucent curved bands near both ends and a pale line just inside
    the top and the bottom edge."""
    olive, bright, pale = (100, 145, 20), (140, 196, 0), (230, 240, 200)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = min(1.0, x / (width / 2))
            colour = mix(olive, bright, t * t * (3 - 2 * t))
            # Two arcs bulging towards the middle, one near each end.
            for centre, direction in ((40, 1), (width - 40, -1)):
                bend = ((y - height / 2) / (height / 2)) ** 2 * 18
                distance = (x - centre) * direction + bend
                if 0 <= distance < 14:
                    colour = mix(colour, pale, 0.28 * (1 - abs(distance - 7) / 7))
            if y in (1, height - 2):
                colour = mix(colour, pale, 0.6)
            row.append(colour)
        rows.append(row)
    return rows


def columns(width, height, colours):
    return [[colours[x] for x in range(width)] for _ in range(height)]


def groove_rows(width=10):
    return [[grey(level)] * width for level in (92, 31, 92)]


def groove_columns(height=10):
    return [[grey(92), grey(31), grey(92)] for _ in range(height)]


PICTURES = {
    "skin_button_normal.jpg": button_plate(128, 107, 81),
    "skin_button_hover.jpg": button_plate(150, 134, 91),
    "skin_button_disabled.jpg": button_plate(224, 216, 203),
    "skin_banner.jpg": banner(),
    "skin_banner_left.jpg": columns(2, 69, [(101, 144, 28), (176, 202, 129)]),
    "skin_banner_right.jpg": columns(2, 69, [(198, 225, 128), (138, 191, 15)]),
    "skin_groove_h.jpg": groove_rows(),
    "skin_groove_v.jpg": groove_columns(),
}


def write_ppm(path, rows):
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        out.write(bytes(channel for row in rows for pixel in row for channel in pixel))


def main():
    with tempfile.TemporaryDirectory() as scratch:
        for name, rows in PICTURES.items():
            ppm = os.path.join(scratch, name + ".ppm")
            write_ppm(ppm, rows)
            subprocess.run(["cjpeg", "-quality", "95", "-sample", "1x1", "-optimize",
                            "-outfile", os.path.join(FORMS, name), ppm], check=True)
            print(name, len(rows[0]), "x", len(rows))


if __name__ == "__main__":
    main()
