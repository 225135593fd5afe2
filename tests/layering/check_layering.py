#!/usr/bin/env python3
"""Checks that the parts of the source tree include one another downward only.

An area is a folder of src/ (src/main.cpp is the area "src"), lib/ as a whole
or vexa/ as a whole. The table under "## Layers" in HACKING.md gives each
area a layer, the bottom one first. A file may include headers of its own
area and of areas in lower layers: never of an area above it or in its own
layer, and never from another area's detail/ folder.

With --targets, the map of CMake targets that configuring writes
(zarvo_write_target_map), it also checks that each target includes only
headers of libraries it links, directly or through their links. Every
target compiles with the project root as its include path, so the compiler
would accept such an include and only the link, or a later change, fails.

Prints the include graph of the areas, bottom layer first, then each fault
as FILE:LINE: what is wrong. Exits 1 when there is a fault.

Usage: check_layering.py ROOT [--targets FILE]
"""

import argparse
import collections
import os
import re
import sys

SOURCE_FOLDERS = ("src", "lib", "vexa")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LAYER_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|")


def area_of(path):
    """The area of a root-relative path, or None outside the source folders."""
    parts = path.split("/")
    if parts[0] in ("lib", "vexa"):
        return parts[0]
    if parts[0] == "src":
        return "src" if len(parts) == 2 else "src/" + parts[1]
    return None


def read_layers(root):
    """Area name -> layer number, from HACKING.md's "## Layers" table."""
    layers = {}
    in_section = False
    with open(os.path.join(root, "HACKING.md"), encoding="utf-8") as text:
        for line in text:
            if line.startswith("## "):
                in_section = line.strip() == "## Layers"
                continue
            row = LAYER_ROW.match(line) if in_section else None
            if row:
                for name in re.findall(r"`([^`]+)`", row.group(2)):
                    layers[name] = int(row.group(1))
    return layers


def source_files(root):
    for folder in SOURCE_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root)


def read_includes(root, files):
    """Path -> [(line, included path)], for includes of files in the tree."""
    includes = {}
    for path in files:
        found = []
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match and os.path.isfile(os.path.join(root, match.group(1))):
                    found.append((number, match.group(1)))
        includes[path] = found
    return includes


def detail_owner(path):
    """The folder that a detail/ folder in the path belongs to, or None."""
    parts = path.split("/")
    if "detail" not in parts[:-1]:
        return None
    return "/".join(parts[: parts.index("detail")])


def layer_faults(includes, layers):
    faults = []
    areas = {area_of(path) for path in includes}
    for area in sorted(areas - layers.keys()):
        faults.append(f"HACKING.md: area {area} has no layer in the table under ## Layers")
    for area in sorted(layers.keys() - areas):
        faults.append(f"HACKING.md: the table under ## Layers names {area}, which holds no source")
    for path, found in includes.items():
        area = area_of(path)
        for line, target in found:
            to = area_of(target)
            owner = detail_owner(target)
            if owner is not None and area_of(owner + "/x") != area:
                faults.append(f"{path}:{line}: includes {target}, in the detail/ folder of {to}")
            if to == area or area not in layers or to not in layers:
                continue
            if layers[to] >= layers[area]:
                where = "above it" if layers[to] > layers[area] else "beside it"
                faults.append(
                    f"{path}:{line}: {area} (layer {layers[area]}) includes {target} of {to}"
                    f" (layer {layers[to]}), {where}: an include must point to a lower layer"
                )
    return faults


def area_graph(includes):
    """Area -> Counter of the areas it includes."""
    graph = collections.defaultdict(collections.Counter)
    for path, found in includes.items():
        for _, target in found:
            if area_of(target) != area_of(path):
                graph[area_of(path)][area_of(target)] += 1
    return graph


def find_cycle(graph):
    """One cycle of the graph as a list of areas, or None."""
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


def print_graph(graph, layers, areas):
    print("Include graph of the areas, bottom layer first (area: included areas, with counts):")
    for area in sorted(areas, key=lambda name: (layers.get(name, 0), name)):
        edges = sorted(graph.get(area, {}).items(), key=lambda edge: (-layers.get(edge[0], 0), edge[0]))
        listed = ", ".join(f"{to} ({count})" for to, count in edges) or "nothing"
        print(f"  {layers.get(area, '?')} {area}: {listed}")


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
    libraries = [t for t in targets.values() if t.kind.endswith("_LIBRARY")]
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


def reachable(targets, name):
    seen = set()
    pending = [name]
    while pending:
        current = pending.pop()
        if current in seen or current not in targets:
            continue
        seen.add(current)
        pending.extend(targets[current].links)
    return seen


def link_faults(targets, includes):
    owners = header_owners(targets, includes)
    faults = []
    for target in targets.values():
        own_files = set(target.sources)
        own_files.update(path for path, names in owners.items() if target.name in names)
        reach = reachable(targets, target.name)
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root")
    parser.add_argument("--targets", help="the target map written when configuring")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    layers = read_layers(root)
    includes = read_includes(root, list(source_files(root)))
    graph = area_graph(includes)
    print_graph(graph, layers, {area_of(path) for path in includes})

    faults = [] if layers else ["HACKING.md: no table of layers under ## Layers"]
    faults += layer_faults(includes, layers)
    cycle = find_cycle(graph)
    if cycle:
        faults.append("the areas include one another in a cycle: " + " -> ".join(cycle))
    else:
        print("The areas include one another in no cycle.")
    if args.targets:
        faults += link_faults(read_targets(args.targets, root), includes)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
