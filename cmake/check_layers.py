#!/usr/bin/env python3
"""Reads every quoted include of the production folders against the layer table and fails on an arrow
the table does not allow, on a cycle between folders, and on a library link that the includes do not
match.

    check_layers.py [--root DIR] [--table FILE]

The table (cmake/layers.txt) names each production folder and the folders it may include and link.
Includes are written from the repository root ("core/zip_helper.h"); one that names a folder of the
repository outside the table (tests/, bench/, ...) is refused too.

A library's declared links (the DEPS of its lobby_library call) must match its includes:
  - a folder its sources include directly must be declared, even when another declared library would
    bring it in: the link is then stated where the use is, and survives that library dropping it;
  - a declared folder must be needed: some source of the library reaches one of its files, directly or
    through the headers it includes (a public header of a used library that includes a third one makes
    that third one a need).
Link names with "::" are outside libraries and are not checked.

Prints one line per fault, "path:line: message", and exits 1 when there is any; 0 when clean, 2 when the
table or a build file cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc", ".cpp.in", ".h.in")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LIBRARY_RE = re.compile(r"\blobby_library\s*\(([^)]*)\)", re.S)


class TableError(Exception):
    pass


def read_table(path):
    """Returns ({folder: set(allowed folders)}, {folder: line}) in table order."""
    allowed, lines = {}, {}
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise TableError(f"{path}: cannot read the layer table: {e.strerror}")
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        folder, sep, rest = line.partition(":")
        folder = folder.strip().rstrip("/")
        if not sep or not folder or " " in folder:
            raise TableError(f"{path}:{number}: expected 'folder: folders it may use', got '{raw.strip()}'")
        if folder in allowed:
            raise TableError(f"{path}:{number}: {folder} is listed twice")
        allowed[folder] = {name.rstrip("/") for name in rest.split()}
        lines[folder] = number
    for folder, uses in allowed.items():
        for name in sorted(uses):
            if name not in allowed:
                raise TableError(f"{path}:{lines[folder]}: {folder} may use {name}, which the table does not list")
            if name == folder:
                raise TableError(f"{path}:{lines[folder]}: {folder} lists itself")
    return allowed, lines


def find_cycle(graph):
    """One cycle of the graph as a list of nodes, first node repeated at the end; None when acyclic."""
    state = {}  # 1: on the current path, 2: done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for succ in sorted(graph.get(node, ())):
            if state.get(succ) == 1:
                return path[path.index(succ) :] + [succ]
            if succ not in state:
                found = visit(succ)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


class Tree:
    def __init__(self, root, folders):
        self.root = root
        # Longest first, so that platform/engine wins over a folder named platform.
        self.folders = sorted(folders, key=len, reverse=True)
        self.top_dirs = {e for e in os.listdir(root) if os.path.isdir(os.path.join(root, e))}
        self.includes = {}  # relative path -> [(line, included path)]

    def folder_of(self, rel):
        for folder in self.folders:
            if rel.startswith(folder + "/"):
                return folder
        return None

    def sources(self, folder):
        found = []
        for base, dirs, files in os.walk(os.path.join(self.root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(base, name), self.root).replace(os.sep, "/"))
        return found

    def read_includes(self, rel):
        if rel not in self.includes:
            found = []
            try:
                with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE_RE.match(line)
                        if m:
                            found.append((number, m.group(1)))
            except OSError:
                pass  # a generated or missing header: its folder still counts, its own includes cannot
            self.includes[rel] = found
        return self.includes[rel]

    def is_project_path(self, included):
        return included.split("/", 1)[0] in self.top_dirs and "/" in included


def read_libraries(root, folders):
    """{folder: (library name, [declared project links], CMakeLists path, line)} of lobby_library calls."""
    libraries = {}
    for folder in folders:
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as e:
            raise TableError(f"{folder}/CMakeLists.txt: cannot read: {e.strerror}")
        # Comments out, line count kept.
        text = re.sub(r"#[^\n]*", "", text)
        for m in LIBRARY_RE.finditer(text):
            words = m.group(1).split()
            if not words:
                continue
            line = text.count("\n", 0, m.start()) + 1
            deps = []
            if "DEPS" in words:
                deps = [w for w in words[words.index("DEPS") + 1 :] if "::" not in w]
            libraries[folder] = (words[0], deps, f"{folder}/CMakeLists.txt", line)
    return libraries


def check(root, table_path):
    """Returns the list of faults, each 'path:line: message'."""
    allowed, table_lines = read_table(table_path)
    table_rel = os.path.relpath(table_path, root).replace(os.sep, "/")
    faults = []

    cycle = find_cycle(allowed)
    if cycle:
        faults.append(f"{table_rel}:{table_lines[cycle[0]]}: folder cycle in the table: {' -> '.join(cycle)}")

    tree = Tree(root, allowed)
    include_graph = {folder: set() for folder in allowed}
    direct = {folder: {} for folder in allowed}  # folder -> {included folder: first (file, line)}
    for folder in allowed:
        if not os.path.isdir(os.path.join(root, folder)):
            faults.append(f"{table_rel}:{table_lines[folder]}: {folder} is not a folder of the tree")
            continue
        for rel in tree.sources(folder):
            for number, included in tree.read_includes(rel):
                if not tree.is_project_path(included):
                    continue
                target = tree.folder_of(included)
                if target == folder:
                    continue
                if target is None:
                    faults.append(f"{rel}:{number}: includes \"{included}\": {folder} may not include "
                                  f"{included.split('/', 1)[0]}/, which is no production folder")
                    continue
                include_graph[folder].add(target)
                direct[folder].setdefault(target, (rel, number))
                if target not in allowed[folder]:
                    faults.append(f"{rel}:{number}: includes \"{included}\": {folder} may not include {target} "
                                  f"({table_rel})")

    cycle = find_cycle(include_graph)
    if cycle:
        where = ", ".join("%s:%d" % direct[a][b] for a, b in zip(cycle, cycle[1:]))
        faults.append(f"{where}: folder cycle in the includes: {' -> '.join(cycle)}")

    # A link reaches what its target reaches, so a folder may link whatever the folders it may use may
    # use in turn (a public header of a used library that includes a third one makes that a need).
    below = {folder: closure(allowed, folder) for folder in allowed}
    libraries = read_libraries(root, allowed)
    folder_of_library = {name: folder for folder, (name, _, _, _) in libraries.items()}
    for folder, (name, deps, cmake_rel, line) in sorted(libraries.items()):
        needed = reached_folders(tree, folder)
        declared = set()
        for dep in deps:
            target = folder_of_library.get(dep)
            if target is None:
                faults.append(f"{cmake_rel}:{line}: {name} links {dep}, which is no library of a production folder")
                continue
            declared.add(target)
            if target not in needed:
                faults.append(f"{cmake_rel}:{line}: {name} links {dep}, which no include of {name} needs")
            elif target not in below[folder]:
                faults.append(f"{cmake_rel}:{line}: {name} links {dep}: {folder} may not use {target} ({table_rel})")
        for target, (rel, number) in sorted(direct[folder].items()):
            if target in libraries and target not in declared and target in allowed[folder]:
                faults.append(f"{rel}:{number}: {name} includes {target} without linking "
                              f"{libraries[target][0]} ({cmake_rel}:{line})")
    return faults


def closure(graph, start):
    seen, stack = set(), list(graph.get(start, ()))
    while stack:
        node = stack.pop()
        if node not in seen and node != start:
            seen.add(node)
            stack.extend(graph.get(node, ()))
    return seen


def reached_folders(tree, folder):
    """Folders whose files the sources of folder reach through includes, at any depth."""
    seen, stack, reached = set(), list(tree.sources(folder)), set()
    while stack:
        rel = stack.pop()
        if rel in seen:
            continue
        seen.add(rel)
        for _, included in tree.read_includes(rel):
            if not tree.is_project_path(included):
                continue
            target = tree.folder_of(included)
            if target is None:
                continue
            if target != folder:
                reached.add(target)
            stack.append(included)
    return reached


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--table", default=None)
    args = parser.parse_args(argv)
    table = args.table or os.path.join(args.root, "cmake", "layers.txt")
    try:
        faults = check(args.root, table)
    except TableError as e:
        print(f"check_layers: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
