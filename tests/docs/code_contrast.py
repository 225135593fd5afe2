#!/usr/bin/env python3
"""Fails when a colour of a site's highlighted code is hard to read.

Usage: code_contrast.py THEME_COLORS SITE

Reads the light and the dark theme that SITE/zarvo.toml chooses for its
highlighted code, asks THEME_COLORS (zarvo_theme_colors) for every colour
each theme gives text and the background it is shown on, and checks each
pair: the contrast ratio of their relative luminances must reach 4.5:1, the
least that WCAG 2 (level AA) asks of text. A colour with an alpha channel is
first laid over what lies under it. The site's own stylesheets must leave
the code colours alone, or the colours checked here would not be the ones
shown.
"""
import re
import subprocess
import sys
import tomllib
from pathlib import Path

MINIMUM = 4.5
# A stylesheet rule that sets a colour or a background on highlighted code.
OVERRIDE = re.compile(r"([^{};]*\.zarvo-(?:code|[ld]-)[^{}]*)\{[^}]*\b(?:color|background)\b\s*:")


def rgba(colour):
    channels = [int(colour[i:i + 2], 16) / 255 for i in range(1, len(colour), 2)]
    return channels if len(channels) == 4 else channels + [1.0]


def over(colour, under):
    *rgb, alpha = rgba(colour)
    return [alpha * c + (1 - alpha) * u for c, u in zip(rgb, under)]


def luminance(rgb):
    def linear(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def theme_problems(program, scheme, name):
    pairs = subprocess.run([program, name], capture_output=True, text=True, check=True).stdout.split("\n")
    pairs = [line.split() for line in pairs if line]
    # The default background lies on the page: white or black at worst.
    page = [1.0, 1.0, 1.0] if scheme == "light" else [0.0, 0.0, 0.0]
    default = over(pairs[0][1], page)
    for foreground, background in pairs:
        under = over(background, default)
        value = ratio(over(foreground, under), under)
        if value < MINIMUM:
            yield f"{scheme} theme {name}: {foreground} on {background} is {value:.2f}:1, below {MINIMUM}:1"


def main():
    program, site = sys.argv[1], Path(sys.argv[2])
    with open(site / "zarvo.toml", "rb") as file:
        themes = tomllib.load(file)["markdown"]["highlighting"]["theme"]
    problems = [p for scheme in ("light", "dark") for p in theme_problems(program, scheme, themes[scheme])]
    for stylesheet in sorted((site / "content").rglob("*.css")):
        for selector in OVERRIDE.findall(stylesheet.read_text(encoding="utf-8")):
            problems.append(f"{stylesheet.relative_to(site)} sets the colours of highlighted code: "
                            f"{selector.strip()}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
