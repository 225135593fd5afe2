#!/usr/bin/env python3
"""Checks that the parts of the source tree include one another downward only,
and that their namespaces and libraries are named for their folders.

An area is a folder of src/ (src/main.cpp is the area "src"), lib/ as a whole
or vexa/ as a whole. The table under "## Layers" in HACKING.md gives each
area a layer, the bottom one first. A file may include headers of its own
area and of areas in lower layers: never of an area above it or in its own
layer. A header of the tree is included by its path from the root, in
quotes: an include written from the including file's folder or in angle
brackets is a fault, and so is a quoted include that names no file of the
tree, which the check cannot place. Benchmarks (bench/) stand above every
area. Code outside vexa/ includes only the engine's public headers, in
vexa/include/; its own benchmarks, in bench/vexa, may include the rest. A
folder of public headers (vexa/include/value) stands where the folder of
vexa/src that defines what they declare (vexa/src/value) stands, in the
order of folders and as the owner of a detail namespace.

A table under a "### " heading of that section that names a folder in
backticks orders that folder's sub-folders the same way, bottom first;
`(root)` stands for the files directly in the folder. Every sub-folder that
holds source has a row, except testing/. Inside the folder, code includes
only from sub-folders of lower rows, and they include one another in no
cycle. The sub-folders of a folder without a table, and its own files,
include one another in no cycle either, except that a detail/ folder and
the files beside it may include one another. Test code (`*_test.cpp`,
`*_fuzzer.cpp`, anything in a testing/ folder, benchmarks) may include from
any sub-folder of its area, and only test code includes from a testing/
folder. A fuzzer is in a file `<name>_fuzzer.cpp`.

Each folder of lib/ (lib/<name>), vexa/ and each area of src/ is a home:
its code is in the home's namespace (`<name>`, `vexa`, `zarvo::<area>`,
with `zarvo::templates` for src/template, since `template` is a keyword)
and in namespaces named for the sub-folders that hold the file, or in a
`detail` or `testing` namespace below those. A detail namespace, though,
is always the full namespace of its folder (`zarvo::site::page::detail` in
src/site/page, even where its other code is in `zarvo::site`). Another
library's namespace may be reopened only to declare names in it (a forward
declaration). A detail/ folder, and a detail namespace, belong to the
folder they are named for: nothing outside that folder includes the one or
names the other, through a using-directive or a namespace alias either.
A library is named for the folder whose CMakeLists.txt builds it:
`<folder name>` or `<folder name>_<part>`, the folder's name being its
home's (`zarvo_<area>`, `vexa`, `<name>`) followed by its sub-folders'
(`zarvo_site_pagination`, `vexa_vm`). A program is named for its home:
`<home name>` or `<home name>_<part>`. Both count those that the
CMakeLists.txt files name and those of the target map.

A folder of bench/ is named for a home (bench/<name> for lib/<name>,
bench/vexa, bench/<area> for src/<area>); its programs are named for that
home, and its code is in the home's namespace or in a namespace of no
other home.

With --targets, the map of CMake targets that configuring writes
(zarvo_write_target_map), it also checks that each target includes only
headers of libraries it links, directly or through their links. Every
target compiles with the project root as its include path, so the compiler
would accept such an include and only the link, or a later change, fails.

Prints the include graph of the areas and of each ordered folder, bottom
layer first, then each fault as FILE:LINE: what is wrong. Exits 1 when there
is a fault.

Usage: check_layering.py ROOT [--targets FILE]
"""

import argparse
import collections
import os
import re
import sys

from namespaces import DEFINES, detail_namespace, read_names

SOURCE_FOLDERS = ("src", "lib", "vexa", "bench")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
LAYER_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|")
FOLDER_HEADING = re.compile(r"^###\s[^`]*`([^`]+)`")
ROOT_ENTRY = "(root)"
# Where read_rules is in HACKING.md, besides a folder's table.
AREAS, OTHER = object(), object()
TEST_SUFFIXES = ("_test.cpp", "_fuzzer.cpp")
FUZZER_ENTRY = re.compile(r"\bint\s+LLVMFuzzerTestOneInput\s*\(")
# The engine's public face: the only headers of vexa/ that code outside it
# includes. Its own benchmarks, in bench/vexa, measure its insides too.
PUBLIC_HEADERS = {"vexa": "vexa/include"}
# Each folder of public headers stands, in the order of the folders, where
# the folder that defines what they declare stands.
PUBLIC_FACES = {"vexa/include": "vexa/src"}


def area_of(path):
    """The area of a root-relative path, or None outside the areas (bench/ too)."""
    parts = path.split("/")
    if parts[0] in ("lib", "vexa"):
        return parts[0]
    if parts[0] == "src":
        return "src" if len(parts) == 2 else "src/" + parts[1]
    return None


def home_of(path):
    """The folder whose name a path's namespace and libraries carry, or None."""
    parts = path.split("/")
    if parts[0] == "lib" and len(parts) > 2:
        return "lib/" + parts[1]
    if parts[0] == "vexa":
        return "vexa"
    return area_of(path)


def home_names(home):
    """(namespace, library name) of a home."""
    if home == "src":
        return ("zarvo",), "zarvo"
    if home.startswith("src/"):
        area = home[len("src/") :]
        return ("zarvo", "templates" if area == "template" else area), "zarvo_" + area
    name = os.path.basename(home)
    return (name,), name


def within(path, folder):
    return path.startswith(folder + "/")


def bench_home(path, homes):
    """The home that the folder of bench/ holding a path is named for, or None."""
    parts = path.split("/")
    if parts[0] != "bench" or len(parts) < 3:
        return None
    for home in (f"lib/{parts[1]}", f"src/{parts[1]}", "vexa" if parts[1] == "vexa" else None):
        if home in homes:
            return home
    return None


def is_test_only(path):
    """Test code: tests, fuzzers, testing/ folders and benchmarks."""
    parts = path.split("/")
    return path.endswith(TEST_SUFFIXES) or "testing" in parts[:-1] or parts[0] == "bench"


class Rules:
    """What HACKING.md's "## Layers" section says, with the line of each part."""

    def __init__(self):
        self.layers = {}
        self.layer_lines = {}
        self.folders = {}
        self.folder_lines = {}
        self.entry_lines = {}


def read_rules(root):
    """The area table comes first in the section; a folder's table follows its "### " heading."""
    rules = Rules()
    table = None
    with open(os.path.join(root, "HACKING.md"), encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if line.startswith("## "):
                table = AREAS if line.strip() == "## Layers" else None
            elif line.startswith("### ") and table is not None:
                heading = FOLDER_HEADING.match(line)
                table = heading.group(1).rstrip("/") if heading else OTHER
                if heading:
                    rules.folders[table] = {}
                    rules.folder_lines[table] = number
            elif table not in (None, OTHER) and LAYER_ROW.match(line):
                row = LAYER_ROW.match(line)
                for name in re.findall(r"`([^`]+)`", row.group(2)):
                    if table is AREAS:
                        rules.layers[name] = int(row.group(1))
                        rules.layer_lines[name] = number
                    else:
                        rules.folders[table][name] = int(row.group(1))
                        rules.entry_lines[(table, name)] = number
    return rules


def tree_files(root):
    """Every file of the source folders, by its path from the root."""
    for folder in SOURCE_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                yield os.path.relpath(os.path.join(directory, name), root)


def read_sources(root, files):
    """Path -> text of each source file."""
    texts = {}
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            texts[path] = text.read()
    return texts


def place_include(path, written, quoted, files):
    """(the file of the tree that an include names, or None; what is wrong with how it is written, or None).

    Every target compiles with the project root as its include path, and a
    header of the tree is included by its path from there, in quotes. A
    quoted include that names no file that way cannot be placed, as checkdeps
    would not place it; an include in angle brackets is the system's, unless
    it begins with a source folder.
    """
    if not quoted:
        if written.split("/")[0] not in SOURCE_FOLDERS:
            return None, None
        if written in files:
            return written, f'includes <{written}>, a header of the tree, in angle brackets: write "{written}"'
        return None, f"includes <{written}>, which the check cannot place: no file of the tree has that path"
    if written in files:
        return written, None
    relative = os.path.normpath(os.path.join(os.path.dirname(path), written))
    if relative in files:
        return relative, f'includes "{written}" by its path from {os.path.dirname(path)}: write "{relative}"'
    return None, (
        f'includes "{written}", which the check cannot place: no file of the tree has that path from the root'
    )


def read_includes(texts, files):
    """(path -> [(line, included path)], for includes of files of the tree; faults of how they are written)."""
    includes = {}
    faults = []
    for path, text in texts.items():
        found = []
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted = match.group(1) is not None
            target, fault = place_include(path, match.group(1) if quoted else match.group(2), quoted, files)
            if target:
                found.append((number, target))
            if fault:
                faults.append(f"{path}:{number}: {fault}")
        includes[path] = found
    return includes, faults


def detail_owner(path):
    """The folder that a detail/ folder in the path belongs to, or None."""
    parts = path.split("/")
    if "detail" not in parts[:-1]:
        return None
    return "/".join(parts[: parts.index("detail")])


def layer_faults(includes, rules):
    layers = rules.layers
    faults = []
    areas = {area_of(path) for path in includes} - {None}
    first_row = min(rules.layer_lines.values(), default=0)
    for area in sorted(areas - layers.keys()):
        faults.append(f"HACKING.md:{first_row}: area {area} has no layer in the table under ## Layers")
    for area in sorted(layers.keys() - areas):
        faults.append(
            f"HACKING.md:{rules.layer_lines[area]}: the table under ## Layers names {area},"
            " which holds no source"
        )
    for path, found in includes.items():
        area = area_of(path)
        for line, target in found:
            to = area_of(target)
            # Benchmarks stand above every area, as tests do.
            if to == area or area not in layers or to not in layers:
                continue
            if layers[to] >= layers[area]:
                where = "above it" if layers[to] > layers[area] else "beside it"
                faults.append(
                    f"{path}:{line}: {area} (layer {layers[area]}) includes {target} of {to}"
                    f" (layer {layers[to]}), {where}: an include must point to a lower layer"
                )
    return faults


def private_include_faults(includes):
    """Includes of a detail/ folder from outside its folder, and of test code into other code."""
    faults = []
    for path, found in includes.items():
        for line, target in found:
            owner = detail_owner(target)
            if owner is not None and not within(path, owner):
                faults.append(f"{path}:{line}: includes {target}, in the detail/ folder of {owner}")
            elif is_test_only(target) and not is_test_only(path):
                faults.append(f"{path}:{line}: includes {target}, test code, into code that is not a test")
    return faults


class IncludeGraph(collections.defaultdict):
    """Part -> Counter of the parts it includes, with the first include of each edge."""

    def __init__(self):
        super().__init__(collections.Counter)
        self.first = {}

    def add(self, part, to, path, line):
        self[part][to] += 1
        self.first.setdefault((part, to), f"{path}:{line}")


def area_graph(includes):
    graph = IncludeGraph()
    for path, found in includes.items():
        for line, target in found:
            if area_of(path) and area_of(target) != area_of(path):
                graph.add(area_of(path), area_of(target), path, line)
    return graph


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for next_node in sorted(graph.get(node, ())):
            if state.get(next_node) == "open":
                return stack[stack.index(next_node) :] + [next_node]
            if next_node not in state:
                cycle = visit(next_node)
                if cycle:
                    return cycle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def tangles(graph):
    """The groups of nodes that reach one another, each of more than one node."""
    reach = {node: reachable_nodes(graph, node) for node in graph}
    groups = []
    for node in sorted(graph):
        group = {other for other in reach[node] if node in reach.get(other, ())}
        if len(group) > 1 and group not in groups:
            groups.append(group)
    return groups


def reachable_nodes(graph, start):
    seen = set()
    pending = list(graph.get(start, ()))
    while pending:
        node = pending.pop()
        if node not in seen:
            seen.add(node)
            pending.extend(graph.get(node, ()))
    return seen


def cycle_faults(graph, what):
    """One fault for each group of nodes that include one another, showing a cycle of it."""
    faults = []
    for group in tangles(graph):
        inside = {node: {to: n for to, n in graph[node].items() if to in group} for node in group}
        cycle = find_cycle(inside)
        through = ", ".join(graph.first[edge] for edge in zip(cycle, cycle[1:]))
        others = sorted(group - set(cycle))
        tail = f"; with them {', '.join(others)}" if others else ""
        faults.append(f"{what} include one another in a cycle: {' -> '.join(cycle)}, through {through}{tail}")
    return faults


def print_graph(title, graph, layers, nodes):
    print(f"Include graph of {title}, bottom layer first (from: included, with counts):")
    for node in sorted(nodes, key=lambda name: (layers.get(name, 0), name)):
        edges = sorted(graph.get(node, {}).items(), key=lambda edge: (-layers.get(edge[0], 0), edge[0]))
        listed = ", ".join(f"{to} ({count})" for to, count in edges) or "nothing"
        print(f"  {layers.get(node, '?')} {node}: {listed}")


def folder_entry(path, folder):
    """The row of a folder's table that a path below it falls under."""
    rest = path[len(folder) + 1 :].split("/")
    return rest[0] if len(rest) > 1 else ROOT_ENTRY


def row_faults(rules, table, below):
    """Sub-folders of an ordered folder without a row, and rows without a sub-folder."""
    order = rules.folders[table]
    heading = f"HACKING.md:{rules.folder_lines[table]}"
    if not below:
        return [f"{heading}: the table of {table} names a folder that holds no source"]
    present = {folder_entry(path, table) for path in below} - {"testing"}
    faults = [
        f"{heading}: {table}/{entry} has no layer in the table of {table}"
        for entry in sorted(present - order.keys())
    ]
    for entry in sorted(order.keys() - present):
        faults.append(
            f"HACKING.md:{rules.entry_lines[(table, entry)]}: the table of {table} names {entry},"
            " which holds no source"
        )
    return faults


def placed(path):
    """Where a file stands among the folders: a public header of vexa/include
    in the folder of vexa/src that defines what it declares."""
    for public, inside in PUBLIC_FACES.items():
        if within(path, public):
            return inside + path[len(public) :]
    return path


def folder_faults(includes, rules, table):
    """Faults against the order of one folder's sub-folders."""
    order = rules.folders[table]
    below = [path for path in includes if within(placed(path), table)]
    faults = row_faults(rules, table, [placed(path) for path in below])
    graph = IncludeGraph()
    for path in below:
        if is_test_only(path):
            continue
        entry = folder_entry(placed(path), table)
        for line, target in includes[path]:
            to = folder_entry(placed(target), table) if within(placed(target), table) else None
            if to is None or to == entry or entry not in order or to not in order:
                continue
            graph.add(entry, to, path, line)
            if order[to] >= order[entry]:
                where = "above it" if order[to] > order[entry] else "beside it"
                faults.append(
                    f"{path}:{line}: {table}/{entry} (layer {order[entry]}) includes {target} of"
                    f" {table}/{to} (layer {order[to]}), {where}: inside {table} an include must"
                    " point to a lower layer"
                )
    entries = {folder_entry(path, table) for path in below} & order.keys()
    print_graph(f"the folders of {table}", graph, order, entries)
    return faults + cycle_faults(graph, f"the folders of {table}")


def untabled_cycle_faults(includes, rules):
    """Cycles among the sub-folders of folders that have no table.

    Each include is an edge between the two entries, sub-folders or (root),
    of the deepest folder that holds both files; the areas' own graph judges
    the includes between areas.
    """
    graphs = collections.defaultdict(IncludeGraph)
    for path, found in includes.items():
        if is_test_only(path) or area_of(path) is None:
            continue
        for line, target in found:
            at, to_file = placed(path), placed(target)
            common = os.path.commonpath([os.path.dirname(at), os.path.dirname(to_file)])
            if common in ("", "src") or common in rules.folders:
                continue
            entry, to = folder_entry(at, common), folder_entry(to_file, common)
            # A detail/ folder and the files beside it make one part together.
            if entry != to and {entry, to} != {ROOT_ENTRY, "detail"}:
                graphs[common].add(entry, to, path, line)
    faults = []
    for folder in sorted(graphs):
        faults += cycle_faults(graphs[folder], f"the folders of {folder}")
    return faults


def folder_namespaces(path):
    """(namespace, folder) of the folders holding a file, from its home down.

    Code in the file may be in any of these namespaces. A src/ or include/
    folder directly in a home (vexa/src, vexa/include) adds no name; detail/
    and testing/ folders add none either, their namespaces being allowed
    below any of the others.
    """
    home = home_of(path)
    namespace, _ = home_names(home)
    chain = [(namespace, home)]
    folder = home
    below = path[len(home) + 1 :].split("/")[:-1] if within(path, home) else []
    for index, name in enumerate(below):
        folder += "/" + name
        if name in ("detail", "testing"):
            break
        if index == 0 and name in ("src", "include"):
            continue
        namespace = namespace + (name,)
        chain.append((namespace, folder))
    return chain


def folder_name(folder):
    """What the libraries built in a folder are named: the home's name, then each sub-folder's."""
    chain = folder_namespaces(folder + "/CMakeLists.txt")
    _, name = home_names(chain[0][1])
    return "_".join([name] + [namespace[-1] for namespace, _ in chain[1:]])


def own_part(name):
    """A namespace's name up to its first detail or testing part."""
    for index, part in enumerate(name):
        if part in ("detail", "testing"):
            return name[:index]
    return name


def namespace_home(name, homes):
    """The home whose namespace a namespace's name begins with, the longest such, or None."""
    found = None
    for home in homes:
        namespace, _ = home_names(home)
        if name[: len(namespace)] == namespace and (found is None or len(namespace) > found[0]):
            found = (len(namespace), home)
    return found[1] if found else None


def defining_blocks(blocks):
    # Specialisations of the standard library's templates live in std.
    return [b for b in blocks if not b.anonymous and b.holds == DEFINES and b.name[0] != "std"]


def bench_namespace_faults(path, blocks, homes):
    """Code of bench/<home> in another home's namespace."""
    home = bench_home(path, homes)
    if home is None:
        return []
    namespace, _ = home_names(home)
    faults = []
    for block in defining_blocks(blocks):
        owner = namespace_home(own_part(block.name), homes)
        if owner and owner != home:
            faults.append(
                (
                    path,
                    block.line,
                    f"declares namespace {'::'.join(block.name)} of {owner}, but a benchmark of {home}"
                    f" is in {'::'.join(namespace)} or in a namespace of no other home",
                )
            )
    return faults


def namespace_faults(names, homes):
    faults = []
    for path, (blocks, _) in names.items():
        if home_of(path) is None:
            faults += bench_namespace_faults(path, blocks, homes)
            continue
        chain = folder_namespaces(path)
        allowed = [namespace for namespace, _ in chain]
        own, folder = chain[-1]
        for block in defining_blocks(blocks):
            mine = own_part(block.name)
            if mine not in allowed:
                what = (
                    f"code in {os.path.dirname(path)} is in {' or '.join('::'.join(n) for n in allowed)},"
                    " or in a detail or testing namespace below it"
                )
            elif block.name[len(mine) : len(mine) + 1] == ("detail",) and mine != own:
                # A sub-folder may share its parent's namespace, never its
                # parent's detail namespace: that would open its private
                # names to every other sub-folder of the parent.
                what = f"the detail namespace of {folder} is {'::'.join(own + ('detail',))}"
            else:
                continue
            faults.append((path, block.line, f"declares namespace {'::'.join(block.name)}, but {what}"))
    return faults


class DetailOwners:
    """Which folders a detail namespace belongs to.

    A detail namespace belongs to the folders its name stands for: one, or
    two where a folder of public headers (vexa/include/value) is the face
    of the folder that defines what they declare (vexa/src/value). One named
    for no folder belongs to the folders of the files that open it (a
    namespace against its folder, reported as such).
    """

    def __init__(self, names):
        self.folder_of = collections.defaultdict(set)
        self.known = set()
        self.opened_in = collections.defaultdict(set)
        for path, (blocks, _) in names.items():
            if home_of(path):
                for namespace, folder in folder_namespaces(path):
                    self.folder_of[namespace].add(folder)
            for block in blocks:
                self.known.update(block.name[:depth] for depth in range(1, len(block.name) + 1))
                if "detail" in block.name:
                    detail = block.name[: block.name.index("detail") + 1]
                    self.opened_in[detail].add(os.path.dirname(path))

    def outsider(self, path, detail):
        """The owner to name when a path lies outside a detail namespace's folders, else None."""
        owners = self.folder_of.get(detail[:-1]) or self.opened_in[detail]
        if any(within(path, owner) for owner in owners):
            return None
        return " and ".join(sorted(owners))


def detail_faults(names, skip):
    """Names of a detail namespace written outside the folder it belongs to."""
    owners = DetailOwners(names)
    found = set()
    for path, (_, uses) in names.items():
        for use in uses:
            detail = detail_namespace(use, owners.known)
            if detail is None or (path, use.line) in skip:
                continue
            owner = owners.outsider(path, detail)
            if owner:
                what = f"names {'::'.join(detail)}, the detail namespace of {owner}, from outside it"
                found.add((path, use.line, what))
    return [f"{path}:{line}: {what}" for path, line, what in sorted(found)]


class Target:
    def __init__(self, fields, root):
        name, kind, folder, sources, links = (fields + [""] * 5)[:5]
        self.name = name
        self.kind = kind
        self.folder = os.path.relpath(folder, root)
        self.links = [strip_generator(link) for link in links.split(";") if link]
        self.sources = []
        for source in sources.split(";"):
            if not source or source.startswith("$<"):
                continue
            full = source if os.path.isabs(source) else os.path.join(folder, source)
            relative = os.path.relpath(os.path.normpath(full), root)
            if not relative.startswith(".."):
                self.sources.append(relative)

    def is_library(self):
        return self.kind.endswith("_LIBRARY")


def strip_generator(link):
    match = re.fullmatch(r"\$<LINK_ONLY:(.*)>", link)
    return match.group(1) if match else link


def read_targets(path, root):
    with open(path, encoding="utf-8") as text:
        targets = [Target(line.rstrip("\n").split("\t"), root) for line in text if line.strip()]
    return {target.name: target for target in targets}


def header_owners(targets, files):
    """Header -> names of the libraries that own it.

    A header belongs to the library that compiles the source of the same
    name beside it; a header with no such source, to the one library whose
    sources lie in its folder, when there is exactly one.
    """
    libraries = [t for t in targets.values() if t.is_library()]
    owners = collections.defaultdict(set)
    by_folder = collections.defaultdict(set)
    for library in libraries:
        for source in library.sources:
            stem, _ = os.path.splitext(source)
            for suffix in (".h", ".hpp"):
                owners[stem + suffix].add(library.name)
            by_folder[os.path.dirname(source)].add(library.name)
    for path in files:
        if path.endswith((".h", ".hpp")) and path not in owners:
            folder_owners = by_folder.get(os.path.dirname(path), set())
            if len(folder_owners) == 1:
                owners[path] = set(folder_owners)
    return owners


def link_faults(targets, includes):
    owners = header_owners(targets, includes)
    links = {target.name: target.links for target in targets.values()}
    faults = []
    for target in targets.values():
        own_files = set(target.sources)
        own_files.update(path for path, names in owners.items() if target.name in names)
        reach = {target.name} | reachable_nodes(links, target.name)
        # A program that compiles some of a library's sources itself (a tool
        # the library's own build runs) may include that folder's headers.
        own_folders = {os.path.dirname(source) for source in target.sources}
        for path in sorted(own_files):
            for line, included in includes.get(path, ()):
                needed = owners.get(included)
                if needed and not needed & reach and os.path.dirname(included) not in own_folders:
                    faults.append(
                        f"{path}:{line}: {target.name} includes {included} of"
                        f" {' or '.join(sorted(needed))}, which it does not link"
                    )
    return sorted(set(faults))


TARGET_CALL = re.compile(
    r"^\s*(zarvo_library|add_library|zarvo_test|zarvo_fuzzer|zarvo_benchmark|add_executable)\(\s*([\w-]+)"
)


def written_targets(root):
    """Name -> (library or program, folder, CMakeLists.txt, line) of each target it names.

    Fuzzers and benchmarks are defined only when configured for them, so the
    target map alone would not show their names.
    """
    found = {}
    for folder in SOURCE_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            if "CMakeLists.txt" not in files:
                continue
            listing = os.path.relpath(os.path.join(directory, "CMakeLists.txt"), root)
            with open(os.path.join(root, listing), encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    call = TARGET_CALL.match(line)
                    if call:
                        what = "library" if call.group(1).endswith("_library") else "program"
                        found[call.group(2)] = (what, os.path.dirname(listing), listing, number)
    return found


def first_mention(root, listing, name):
    """The line of a CMakeLists.txt that first writes a name, or 1."""
    word = re.compile(rf"(?<![\w-]){re.escape(name)}(?![\w-])")
    if os.path.isfile(os.path.join(root, listing)):
        with open(os.path.join(root, listing), encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                if word.search(line):
                    return number
    return 1


def target_name_faults(targets, root, homes):
    """Libraries not named for the folder they are built in, programs not named for its home."""
    found = written_targets(root)
    for target in targets.values():
        if target.name not in found and (target.is_library() or target.kind == "EXECUTABLE"):
            what = "library" if target.is_library() else "program"
            listing = os.path.join(target.folder, "CMakeLists.txt")
            found[target.name] = (what, target.folder, listing, first_mention(root, listing, target.name))
    faults = []
    for name, (what, folder, listing, line) in sorted(found.items(), key=lambda item: item[1][2:]):
        home = home_of(folder + "/CMakeLists.txt") or bench_home(folder + "/CMakeLists.txt", homes)
        if home is None:
            continue
        if what == "library" and home_of(folder + "/CMakeLists.txt"):
            where, whose, prefix = folder, "libraries", folder_name(folder)
        else:
            where, whose, prefix = home, "programs", home_names(home)[1]
        if name != prefix and not name.startswith(prefix + "_"):
            faults.append(
                f"{listing}:{line}: {what} {name} is built in {where},"
                f" whose {whose} are named {prefix} or {prefix}_<part>"
            )
    return faults




def public_header_faults(includes):
    """Includes from outside vexa/ of a header of vexa/ outside its public headers."""
    faults = []
    for path, found in includes.items():
        for line, target in found:
            for home, public in PUBLIC_HEADERS.items():
                inside = within(path, home) or within(path, "bench/" + os.path.basename(home))
                if not inside and within(target, home) and not within(target, public):
                    faults.append(
                        f"{path}:{line}: includes {target}, inside {home}: code outside it"
                        f" includes only its public headers, in {public}/"
                    )
    return faults


def bench_folder_faults(root, homes):
    """Folders of bench/ named for no home."""
    folder = os.path.join(root, "bench")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    return [
        f"bench/{name}: a benchmark lives in bench/<name> for lib/<name>, bench/vexa or"
        f" bench/<area> for src/<area>, and no home is named {name}"
        for name in names
        if os.path.isdir(os.path.join(folder, name)) and bench_home(f"bench/{name}/x", homes) is None
    ]


def fuzzer_faults(texts):
    """Fuzzers in files that the check would take for production code."""
    faults = []
    for path, text in texts.items():
        entry = FUZZER_ENTRY.search(text)
        if entry and not path.endswith("_fuzzer.cpp"):
            line = text.count("\n", 0, entry.start()) + 1
            faults.append(f"{path}:{line}: defines a fuzzer, whose file is named <name>_fuzzer.cpp")
    return faults


def include_faults(rules, includes):
    """Faults of the includes: against the layers of the areas and of ordered folders."""
    graph = area_graph(includes)
    print_graph("the areas", graph, rules.layers, {area_of(path) for path in includes} - {None})
    faults = [] if rules.layers else ["HACKING.md:1: no table of layers under ## Layers"]
    faults += layer_faults(includes, rules)
    faults += private_include_faults(includes)
    faults += public_header_faults(includes)
    cycles = cycle_faults(graph, "the areas")
    if not cycles:
        print("The areas include one another in no cycle.")
    faults += cycles
    for table in rules.folders:
        faults += folder_faults(includes, rules, table)
    return faults + untabled_cycle_faults(includes, rules)


def name_faults(texts, homes):
    """Faults of the namespaces that the sources open and the detail namespaces they name."""
    names = {path: read_names(text) for path, text in texts.items()}
    misnamed = namespace_faults(names, homes)
    faults = [f"{path}:{line}: {what}" for path, line, what in misnamed]
    return faults + detail_faults(names, {(path, line) for path, line, _ in misnamed})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root")
    parser.add_argument("--targets", help="the target map written when configuring")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    rules = read_rules(root)
    files = set(tree_files(root))
    texts = read_sources(root, sorted(path for path in files if path.endswith(SOURCE_SUFFIXES)))
    homes = {home_of(path) for path in texts} - {None}
    includes, written_faults = read_includes(texts, files)
    faults = written_faults + include_faults(rules, includes) + name_faults(texts, homes)
    faults += fuzzer_faults(texts) + bench_folder_faults(root, homes)
    targets = read_targets(args.targets, root) if args.targets else {}
    faults += link_faults(targets, includes)
    faults += target_name_faults(targets, root, homes)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
