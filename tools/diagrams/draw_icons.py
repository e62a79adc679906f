#!/usr/bin/env python3
"""The menu icons, one per bank.

A white quiz sheet with tick boxes on the program's blue, and a white badge
naming the bank's product, so the two menu entries tell apart at a glance.
Drawn as SVG and turned into PNGs with ImageMagick's `convert`, in the sizes
the freedesktop hicolor theme looks for.  Output: packaging/icons/hicolor/.

    <size>x<size>/apps/quoba-tests-<bank>.png   16, 22, 24, 32, 48, 64, 128, 256
    scalable/apps/quoba-tests-<bank>.svg
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "packaging", "icons", "hicolor")

SANS = "DejaVu Sans"
BLUE = "#2e76ab"        # the question window's background, RGB(46,118,171)
DARK = "#1d4f75"        # edges
LIGHT = "#6fa3cb"       # the unticked boxes

BANKS = {"70070": "Id", "70171": "Ps"}
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def icon_svg(badge):
    items = [
        # The tile.
        f'<rect x="2" y="2" width="60" height="60" rx="11" fill="{BLUE}" stroke="{DARK}" stroke-width="2"/>',
        # The quiz sheet.
        '<rect x="11" y="9" width="32" height="40" rx="2.5" fill="#ffffff"/>',
    ]
    for row, ticked in enumerate([True, False, True]):
        y = 15 + row * 11
        items.append(f'<rect x="15" y="{y}" width="6" height="6" rx="1" fill="none" '
                     f'stroke="{BLUE if ticked else LIGHT}" stroke-width="1.6"/>')
        items.append(f'<line x1="25" y1="{y + 3}" x2="38" y2="{y + 3}" stroke="{LIGHT}" '
                     f'stroke-width="2" stroke-linecap="round"/>')
        if ticked:
            items.append(f'<path d="M 15.5,{y + 2.5} L 18,{y + 5.5} L 23,{y - 1.5}" fill="none" '
                         f'stroke="{DARK}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>')
    # The bank's badge.
    items += [
        f'<circle cx="45" cy="45" r="15" fill="#ffffff" stroke="{DARK}" stroke-width="2"/>',
        f'<text x="45" y="51" font-family="{SANS}" font-weight="bold" font-size="17" '
        f'text-anchor="middle" fill="{BLUE}">{badge}</text>',
    ]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">'
            + "".join(items) + "</svg>\n")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        for bank, badge in BANKS.items():
            name = "quoba-tests-%s" % bank
            scalable = os.path.join(OUT, "scalable", "apps")
            os.makedirs(scalable, exist_ok=True)
            svg = os.path.join(scalable, name + ".svg")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(icon_svg(badge))
            print("wrote", svg)
            for size in SIZES:
                folder = os.path.join(OUT, "%dx%d" % (size, size), "apps")
                os.makedirs(folder, exist_ok=True)
                out = os.path.join(folder, name + ".png")
                # Drawn at twice the size, then halved: smoother edges.
                big = os.path.join(tmp, "big.png")
                subprocess.run(["convert", "-background", "none", "-density", str(72 * size * 2 / 64), svg,
                                big], check=True)
                subprocess.run(["convert", big, "-resize", "%dx%d!" % (size, size), "-strip",
                                "PNG32:" + out], check=True)
                print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
