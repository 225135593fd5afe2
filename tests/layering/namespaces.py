"""Reads which C++ namespaces a source file opens and which detail namespaces it names.

Not a parser: comments, string and character literals and preprocessor lines
are blanked first, and then only the words `namespace` and `using namespace`,
namespace aliases, braces and qualified names (`a::b::c`) are read. That is
enough for code formatted by the project's .clang-format, where `::` never
has spaces around it.

Each namespace block is judged by what it holds directly, leaving out the
namespace blocks nested in it: nothing (a block that only opens the way to
a nested one), only declarations of names (`class Grammar;`, a forward
declaration of another library's type), or definitions.
"""

import bisect
import re

# What is blanked before reading: comments, raw strings, string and character
# literals (not a digit separator, as in 1'000), preprocessor lines with
# their continuations.
NOISE = re.compile(
    r"//[^\n]*"
    r"|/\*.*?\*/"
    r'|R"([^()\\\s]{0,16})\(.*?\)\1"'
    r'|"(?:\\.|[^"\\\n])*"'
    r"|(?<![\w'])(?:u8|[uUL])?'(?:\\.|[^'\\\n])+'"
    r"|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*",
    re.S | re.M,
)

TOKEN = re.compile(
    r"(?P<using>\busing\s+namespace\s+(?P<used>(?:::)?[A-Za-z_][\w:]*)\s*;)"
    r"|(?P<alias>\bnamespace\s+(?P<alias_name>[A-Za-z_]\w*)\s*=\s*(?P<target>(?:::)?[A-Za-z_][\w:]*)\s*;)"
    r"|(?P<namespace>\b(?:inline\s+)?namespace\b\s*(?P<name>[A-Za-z_][\w:]*)?\s*(?P<end>[{=]))"
    r"|(?P<open>\{)"
    r"|(?P<close>\})"
    r"|(?P<qualified>(?<![\w:])(?:::)?[A-Za-z_]\w*(?:::[A-Za-z_]\w*)+)"
)

# A declaration of a name, with nothing defined: what a forward declaration
# of another library's type looks like.
FORWARD = re.compile(
    r"(?:template\s*<[^;{}]*>\s*)?(?:class|struct|union|enum(?:\s+(?:class|struct))?)"
    r"\s+[A-Za-z_]\w*(?:\s*:\s*[\w:\s]+)?",
)

OPENER, FORWARD_ONLY, DEFINES = "opener", "forward", "defines"


class Block:
    """A namespace block: its full name, line, and what it holds directly."""

    def __init__(self, name, line, header, start, anonymous):
        self.name = name
        self.line = line
        self.header = header
        self.start = start
        self.anonymous = anonymous
        self.nested = []
        self.holds = OPENER


class NameUse:
    """A namespace name as written (`site::detail::split`), with where it is written.

    `seen` holds the using-directives and namespace aliases in force there,
    each (alias name or None, namespace as written, scope it is written in).
    """

    def __init__(self, written, line, scope, seen=()):
        self.written = written
        self.line = line
        self.scope = scope
        self.seen = seen


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def classify(code, block, end):
    """What a block holds directly, leaving out its nested named namespace blocks."""
    pieces = []
    position = block.start
    for nested_header, nested_end in block.nested:
        pieces.append(code[position:nested_header])
        position = nested_end
    pieces.append(code[position:end])
    direct = "".join(pieces)
    if not direct.strip():
        return OPENER
    if "{" in direct or "}" in direct:
        return DEFINES
    *statements, rest = direct.split(";")
    if rest.strip():
        return DEFINES
    if all(FORWARD.fullmatch(statement.strip()) for statement in statements if statement.strip()):
        return FORWARD_ONLY
    return DEFINES


class Reader:
    """Walks the tokens of one blanked text, keeping the namespace blocks open at each."""

    def __init__(self, code):
        self.code = code
        self.line_starts = [0] + [newline.end() for newline in re.finditer("\n", code)]
        self.blocks = []
        self.uses = []
        self.stack = []
        # Using-directives and aliases, each with the depth of the stack it
        # was written at: it holds until the brace that encloses it closes.
        self.seen = []

    def line_of(self, position):
        return bisect.bisect_right(self.line_starts, position)

    def innermost(self):
        for entry in reversed(self.stack):
            if isinstance(entry, Block):
                return entry
        return None

    def scope(self):
        block = self.innermost()
        return block.name if block else ()

    def open_namespace(self, match):
        written = match.group("name") or ""
        own = tuple(part for part in written.split("::") if part and part != "inline")
        block = Block(self.scope() + own, self.line_of(match.start()), match.start(), match.end(), not own)
        self.stack.append(block)
        if "detail" in own:
            self.uses.append(NameUse("::" + "::".join(block.name), block.line, ()))

    def close(self, end):
        # Braces left unbalanced by preprocessor branches are not ours to judge.
        if not self.stack:
            return
        entry = self.stack.pop()
        self.seen = [item for item in self.seen if item[0] <= len(self.stack)]
        if not isinstance(entry, Block):
            return
        entry.holds = classify(self.code, entry, end)
        self.blocks.append(entry)
        outer = self.innermost()
        # What an anonymous block holds is judged as its outer block's own.
        if outer and not entry.anonymous:
            outer.nested.append((entry.header, end + 1))

    def use(self, written, position):
        if "detail" in written.split("::"):
            seen = tuple(item for _, item in self.seen)
            self.uses.append(NameUse(written, self.line_of(position), self.scope(), seen))

    def see(self, alias, written):
        self.seen.append((len(self.stack), (alias, written, self.scope())))

    def read(self):
        for match in TOKEN.finditer(self.code):
            if match.group("using"):
                self.use(match.group("used"), match.start())
                self.see(None, match.group("used"))
            elif match.group("alias"):
                self.use(match.group("target"), match.start("target"))
                self.see(match.group("alias_name"), match.group("target"))
            elif match.group("namespace"):
                if match.group("end") == "{":
                    self.open_namespace(match)
            elif match.group("open"):
                self.stack.append("{")
            elif match.group("close"):
                self.close(match.start())
            else:
                self.use(match.group("qualified"), match.start())
        while self.stack:
            self.close(len(self.code))
        return self.blocks, self.uses


def read_names(text):
    """The namespace blocks that a C++ text opens, and the names of detail namespaces it writes.

    Returns (blocks, uses). A block that opens a detail namespace is a use of
    that name too.
    """
    return Reader(NOISE.sub(blank, text)).read()


def find_namespace(written, scope, known):
    """The full name of the namespace that a written name begins with, or None.

    A name not written from the global scope (`::a::b`) is looked up as C++
    does, from the innermost namespace it is written in outward; only a
    namespace that some file of the tree opens counts.
    """
    parts = written.split("::")
    absolute = parts[0] == ""
    parts = tuple(part for part in parts if part)
    scopes = [()] if absolute else [scope[:depth] for depth in range(len(scope), -1, -1)]
    for outer in scopes:
        if outer + parts in known:
            return outer + parts
    return None


def detail_namespace(use, known):
    """The detail namespace that a written name stands in, or None.

    Besides the namespaces that enclose it, a name is looked up in those that
    the using-directives in force bring in, and a name that begins with a
    namespace alias in the namespace the alias stands for.
    """
    parts = use.written.split("::")
    for alias, target, scope in reversed(use.seen):
        if alias and parts[0] == alias:
            full = find_namespace(target, scope, known)
            if full is None:
                return None
            parts = ["", *full, *parts[1:]]
            break
    if "detail" not in parts:
        return None
    wanted = "::".join(parts[: parts.index("detail") + 1])
    found = find_namespace(wanted, use.scope, known)
    if found or wanted.startswith("::"):
        return found
    for alias, target, scope in use.seen:
        used = None if alias else find_namespace(target, scope, known)
        if used and used + tuple(wanted.split("::")) in known:
            return used + tuple(wanted.split("::"))
    return None
