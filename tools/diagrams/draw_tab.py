#!/usr/bin/env python3
"""The tab picture at the head of every question page.

Only the "Question" tab exists, and it is always the active one, so one
picture is drawn: a raised folder tab in the window's blue with its caption,
standing on a rule that runs along the page.  Drawn as SVG in a temporary
folder and turned into a GIF with ImageMagick's `convert`, like the bank
pictures.  Output: shipped/adobe/.

    Question_active.gif   the active "Question" tab
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "shipped", "adobe")

SANS = "DejaVu Sans"
BLUE = "#2e76ab"        # the question window's background, RGB(46,118,171)
DARK = "#1d4f75"        # the tab's edge
LIGHT = "#6fa3cb"       # the highlight along its top

W, H = 120, 26


def tab_svg():
    # A tab with slanted sides and rounded shoulders, on a rule across the foot.
    path = (f"M 1,{H - 2} L 9,5 Q 11,1 15,1 L {W - 15},1 Q {W - 11},1 {W - 9},5 "
            f"L {W - 1},{H - 2} Z")
    items = [
        f'<rect width="{W}" height="{H}" fill="#ffffff"/>',
        f'<path d="{path}" fill="{BLUE}" stroke="{DARK}" stroke-width="1"/>',
        f'<line x1="15" y1="2.5" x2="{W - 15}" y2="2.5" stroke="{LIGHT}" stroke-width="1"/>',
        f'<line x1="0" y1="{H - 1.5}" x2="{W}" y2="{H - 1.5}" stroke="{DARK}" stroke-width="2"/>',
        f'<text x="{W / 2}" y="{H - 8.5}" font-family="{SANS}" font-size="13" '
        f'text-anchor="middle" fill="#ffffff" stroke="none">Question</text>',
    ]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
            f'viewBox="0 0 {W} {H}">' + "".join(items) + "</svg>")


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "tab.svg")
        png = os.path.join(tmp, "tab.png")
        with open(src, "w", encoding="utf-8") as f:
            f.write(tab_svg())
        # Drawn at twice the size, then halved: smoother lines and text.
        subprocess.run(["convert", "-background", "none", "-density", "192", src,
                        "-resize", "50%", png], check=True)
        out = os.path.join(OUT, "Question_active.gif")
        subprocess.run(["convert", png, "-background", "white", "-flatten", out], check=True)
        print("wrote", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
