#!/usr/bin/env python3
"""Fails on a relative link of the documentation that does not resolve.

Usage: check_doc_links.py DOC_ROOT

Reads every Markdown page under DOC_ROOT except the sources of example
sites (a folder with a zarvo.toml above the page): their links point into
the site they build, not at files beside them. A link resolves when its file
or folder exists inside DOC_ROOT and, with a #fragment, when the Markdown
page it names has a heading of that anchor. Links with a scheme (https:,
mailto:, page:) and links inside code are not files, and are left alone.
"""
import os
import re
import sys
from pathlib import Path

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(text):
    """The lines of a page outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        opened = FENCE.match(line)
        if fence:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                fence = None
            continue
        if opened:
            fence = opened.group(1)
            continue
        yield number, line


def anchor(heading):
    """The anchor a Markdown renderer gives a heading: lower case, code marks
    and punctuation dropped, spaces as hyphens."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(page, cache={}):
    if page not in cache:
        seen, found = {}, set()
        for _, line in prose_lines(page.read_text(encoding="utf-8")):
            match = HEADING.match(line)
            if match:
                name = anchor(match.group(1))
                count = seen.get(name, 0)
                seen[name] = count + 1
                found.add(name if count == 0 else f"{name}-{count}")
        cache[page] = found
    return cache[page]


def in_site(page, root):
    folder = page.parent
    while folder != root and root in folder.parents:
        if (folder / "zarvo.toml").is_file():
            return True
        folder = folder.parent
    return False


def broken_links(page, root):
    for number, line in prose_lines(page.read_text(encoding="utf-8")):
        line = CODE_SPAN.sub("", line)
        targets = [m.group(1) for m in INLINE_LINK.finditer(line)]
        reference = REFERENCE.match(line)
        if reference:
            targets.append(reference.group(1))
        for target in targets:
            if SCHEME.match(target):
                continue
            path, _, fragment = target.partition("#")
            resolved = Path(os.path.normpath(page.parent / path)) if path else page
            where = f"{page.relative_to(root)}:{number}: {target}"
            if resolved != root and root not in resolved.parents:
                yield f"{where} leads outside the documentation"
            elif not resolved.exists():
                yield f"{where} names no file"
            elif fragment and resolved.suffix == ".md" and fragment not in anchors(resolved):
                yield f"{where} names no heading of {resolved.relative_to(root)}"


def main():
    root = Path(os.path.abspath(sys.argv[1]))
    pages = sorted(p for p in root.rglob("*.md") if not in_site(p, root))
    if not pages:
        print(f"no Markdown page under {root}")
        return 1
    problems = [problem for page in pages for problem in broken_links(page, root)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
