#!/usr/bin/env python3
"""Reads every quoted include of the production folders against the layer table and fails on an arrow
the table does not allow, on a cycle between folders, and on a library link that the includes do not
match.

    check_layers.py [--root DIR] [--table FILE]

The table (cmake/layers.txt) names each production folder and the folders it may include and link.
Includes are written from the repository root ("core/zip_helper.h"); one that names a folder of the
repository outside the table (tests/, bench/, ...) is refused too.

The table's last lines ("tests/folder = layer") hold each folder under tests/ to the layer it tests; a
folder's subfolders go with it unless listed themselves, and tests/common/<folder>/ of a production folder
is held to that folder without a line. A test may include its layer, every folder below it, and the test
folders of those layers. The suites and the test support libraries of
tests/CMakeLists.txt (lobby_test and lobby_test_support calls) are held to the same layer:
  - a suite's SUPPORT and DEPS, and a support library's DEPS, are libraries of its layer or below it;
  - each DEPS library is needed by an include, and what the includes reach is linked: a folder's library
    by the DEPS or the SUPPORT, the support of a tests/common/<folder>/ by the SUPPORT;
  - a SUPPORT above the one the suite's includes need is refused (tests/common/'s own, which holds the
    test main, is always needed).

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
    """Returns ({folder: set(allowed folders)}, {folder: line}, {test folder: layer}, {test folder: line}),
    folders in table order."""
    allowed, lines, tests, test_lines = {}, {}, {}, {}
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise TableError(f"{path}: cannot read the layer table: {e.strerror}")
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        if "=" in line:
            folder, _, layer = line.partition("=")
            folder, layer = folder.strip().rstrip("/"), layer.strip().rstrip("/")
            if not folder.startswith("tests/") or " " in folder or not layer or " " in layer or ":" in line:
                raise TableError(f"{path}:{number}: expected 'tests/folder = the layer it tests', got '{raw.strip()}'")
            if folder in tests:
                raise TableError(f"{path}:{number}: {folder} is listed twice")
            tests[folder] = layer
            test_lines[folder] = number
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
    for folder, layer in tests.items():
        if layer not in allowed:
            raise TableError(f"{path}:{test_lines[folder]}: {folder} tests {layer}, which the table does not list")
    return allowed, lines, tests, test_lines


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

    def sources(self, folder, top_only=False):
        found = []
        for base, dirs, files in os.walk(os.path.join(self.root, folder)):
            if top_only:
                dirs[:] = []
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
        rel = f"{folder}/CMakeLists.txt"
        for words, line in read_calls(root, rel, LIBRARY_RE) or []:
            if not words:
                continue
            deps = []
            if "DEPS" in words:
                deps = [w for w in words[words.index("DEPS") + 1 :] if "::" not in w]
            libraries[folder] = (words[0], deps, rel, line)
    return libraries


def check(root, table_path):
    """Returns the list of faults, each 'path:line: message'."""
    allowed, table_lines, tests, test_lines = read_table(table_path)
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

    # The support of a production folder has its place under tests/common/ by the folder's name.
    tests = dict(tests)
    for folder in allowed:
        tests.setdefault(f"tests/common/{folder}", folder)
    check_tests(tree, allowed, below, tests, table_rel, faults)
    return faults


TEST_CMAKE = "tests/CMakeLists.txt"
SUITE_RE = re.compile(r"\blobby_test\s*\(([^)]*)\)", re.S)
SUPPORT_RE = re.compile(r"\blobby_test_support\s*\(([^)]*)\)", re.S)
ANY_LIBRARY_RE = re.compile(r"\b(?:lobby_library|add_library)\s*\(\s*([A-Za-z0-9_.+-]+)")


def test_folder_of(tests, rel):
    """The listed test folder that holds rel (the longest), None when none does."""
    best = None
    for folder in tests:
        if rel.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check_tests(tree, allowed, below, tests, table_rel, faults):
    """The includes of every source under tests/, then the links of the suites and support libraries."""
    if not os.path.isdir(os.path.join(tree.root, "tests")):
        return
    for rel in tree.sources("tests"):
        holder = test_folder_of(tests, rel)
        if holder is None:
            faults.append(f"{rel}:1: {os.path.dirname(rel)}/ is held to no layer: list it in {table_rel}")
            continue
        layer = tests[holder]
        # A suite drives everything its layer stands on (the simulated host under the bridge, say), so
        # every folder below it counts, not only those the layer names.
        uses = below[layer] | {layer}
        for number, included in tree.read_includes(rel):
            if not tree.is_project_path(included):
                continue
            where = f'{rel}:{number}: includes "{included}": {holder} ({layer})'
            target = tree.folder_of(included)
            if target is not None:
                if target not in uses:
                    faults.append(f"{where} may not include {target} ({table_rel})")
                continue
            if included.startswith("tests/"):
                other = test_folder_of(tests, included)
                if other is None:
                    faults.append(f"{where} may not include {os.path.dirname(included)}/, which is held to no "
                                  f"layer ({table_rel})")
                elif tests[other] not in uses:
                    faults.append(f"{where} may not include {other} ({tests[other]}) ({table_rel})")
                continue
            faults.append(f"{where} may not include {included.split('/', 1)[0]}/, which is no production folder")
    check_test_links(tree, allowed, below, tests, table_rel, faults)


def read_calls(root, rel, pattern):
    """[(words, line)] of the calls of pattern in one build file; None when it does not exist."""
    path = os.path.join(root, rel)
    if not os.path.exists(path):
        return None
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise TableError(f"{rel}: cannot read: {e.strerror}")
    # Comments out, line count kept.
    text = re.sub(r"#[^\n]*", "", text)
    return [(m.group(1).split(), text.count("\n", 0, m.start()) + 1) for m in pattern.finditer(text)]


def call_arguments(words, flags, single, multi):
    """cmake_parse_arguments over the words after the positional ones: ({flag: bool}, {key: value or None},
    {key: [values]})."""
    got_flags = {f: False for f in flags}
    got_single = {k: None for k in single}
    got_multi = {k: [] for k in multi}
    current = None
    for word in words:
        if word in flags:
            got_flags[word], current = True, None
        elif word in single or word in multi:
            current = word
        elif current in single:
            got_single[current], current = word, None
        elif current in multi:
            got_multi[current].append(word)
    return got_flags, got_single, got_multi


def library_folders(tree, allowed):
    """{library name: production folder} of every lobby_library and add_library under the table's folders."""
    found = {}
    for folder in allowed:
        for base, dirs, files in os.walk(os.path.join(tree.root, folder)):
            dirs.sort()
            if "CMakeLists.txt" not in files:
                continue
            rel = os.path.relpath(os.path.join(base, "CMakeLists.txt"), tree.root).replace(os.sep, "/")
            for words, _ in read_calls(tree.root, rel, ANY_LIBRARY_RE) or ():
                found.setdefault(words[0], tree.folder_of(rel) or folder)
    return found


def reach(tree, files):
    """{reached path: (file, line) of the first include on the way} over the includes of files, at any depth."""
    reached, stack, seen = {}, [(rel, None) for rel in files], set()
    while stack:
        rel, via = stack.pop()
        if rel in seen:
            continue
        seen.add(rel)
        for number, included in tree.read_includes(rel):
            if not tree.is_project_path(included):
                continue
            first = via or (rel, number)
            reached.setdefault(included, first)
            stack.append((included, first))
    return reached


def check_test_links(tree, allowed, below, tests, table_rel, faults):
    """The lobby_test_support and lobby_test calls of tests/CMakeLists.txt against the layers they test."""
    support_calls = read_calls(tree.root, TEST_CMAKE, SUPPORT_RE)
    suite_calls = read_calls(tree.root, TEST_CMAKE, SUITE_RE)
    if support_calls is None:
        return
    libraries = library_folders(tree, allowed)

    # name -> (test folder, layer, [support DEPS], [production DEPS], line)
    supports = {}
    for words, line in support_calls:
        if len(words) < 2:
            continue
        name, folder = words[0], "tests/" + words[1].rstrip("/")
        _, _, multi = call_arguments(words[2:], (), (), ("DEPS",))
        deps = [d for d in multi["DEPS"] if "::" not in d]
        layer = tests.get(folder) if test_folder_of(tests, folder + "/") == folder else None
        if layer is None:
            faults.append(f"{TEST_CMAKE}:{line}: {name} is the support of {folder}/, which is held to no layer "
                          f"({table_rel})")
            continue
        supports[name] = (folder, layer, [d for d in deps if d in supports], [d for d in deps if d not in supports],
                          line)

    def support_chain(name):
        chain, stack = [], [name]
        while stack:
            current = stack.pop()
            if current in supports and current not in chain:
                chain.append(current)
                stack.extend(supports[current][2])
        return chain

    def held(owner, layer, line, support_deps, deps, files, takes="links"):
        """Faults of one library or suite of layer `layer` built from files; the reached paths."""
        may_use = below[layer] | {layer}
        reached = reach(tree, files)
        needed = {}
        for path, first in reached.items():
            target = tree.folder_of(path)
            if target is not None:
                needed.setdefault(target, first)
        available = set()
        for dep in support_deps:
            dep_layer = supports[dep][1]
            if dep_layer not in may_use:
                faults.append(f"{TEST_CMAKE}:{line}: {owner} {takes} {dep}: {layer} may not use {dep_layer} "
                              f"({table_rel})")
            for part in support_chain(dep):
                available |= below[supports[part][1]] | {supports[part][1]}
                for lib in supports[part][3]:
                    if lib in libraries:
                        available |= below[libraries[lib]] | {libraries[lib]}
        for dep in deps:
            target = libraries.get(dep)
            if target is None:
                faults.append(f"{TEST_CMAKE}:{line}: {owner} links {dep}, which is no library of a production folder")
                continue
            available |= below[target] | {target}
            if target not in may_use:
                faults.append(f"{TEST_CMAKE}:{line}: {owner} links {dep}: {layer} may not use {target} ({table_rel})")
            elif target not in needed:
                faults.append(f"{TEST_CMAKE}:{line}: {owner} links {dep}, which no include of {owner} needs")
        folder_library = {}
        for lib, folder in sorted(libraries.items()):
            folder_library.setdefault(folder, lib)
        for target, (rel, number) in sorted(needed.items()):
            if target in folder_library and target not in available and target in may_use:
                faults.append(f"{rel}:{number}: {owner} includes {target} without linking "
                              f"{folder_library[target]} ({TEST_CMAKE}:{line})")
        return reached

    for name, (folder, layer, support_deps, deps, line) in supports.items():
        held(name, layer, line, support_deps, deps, tree.sources(folder, top_only=True))

    support_of = {folder: name for name, (folder, _, _, _, _) in supports.items()}
    for words, line in suite_calls or ():
        if len(words) < 2:
            continue
        name, folder = words[0], "tests/" + words[1].rstrip("/")
        flags, single, multi = call_arguments(words[2:], ("TOP_ONLY",), ("SUPPORT",), ("DEPS",))
        holder = test_folder_of(tests, folder + "/")
        if holder is None:
            faults.append(f"{TEST_CMAKE}:{line}: {name} tests {folder}/, which is held to no layer ({table_rel})")
            continue
        layer = tests[holder]
        support = single["SUPPORT"]
        if support is None:
            faults.append(f"{TEST_CMAKE}:{line}: {name} names no SUPPORT library")
            support_deps = []
        elif support not in supports:
            faults.append(f"{TEST_CMAKE}:{line}: {name} takes SUPPORT {support}, which is no test support library")
            support_deps = []
        else:
            support_deps = [support]
        files = [rel for rel in tree.sources(folder, top_only=flags["TOP_ONLY"]) if rel.endswith(".cpp")]
        deps = [d for d in multi["DEPS"] if "::" not in d]
        reached = held(name, layer, line, support_deps, deps, files, takes="takes SUPPORT")
        # The support folders the includes reach, and the one the SUPPORT gives.
        given = {supports[part][0] for part in support_chain(support)} if support in supports else set()
        used = {}
        for path, first in reached.items():
            other = test_folder_of(tests, path)
            if other in support_of:
                used.setdefault(other, first)
        for other, (rel, number) in sorted(used.items()):
            if other not in given:
                faults.append(f"{rel}:{number}: {name} includes {other}/ without taking SUPPORT {support_of[other]} "
                              f"({TEST_CMAKE}:{line})")
        if support in supports and supports[support][0] not in used and supports[support][2]:
            faults.append(f"{TEST_CMAKE}:{line}: {name} takes SUPPORT {support}, which no include of {name} needs")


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
