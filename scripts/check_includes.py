#!/usr/bin/env python3
"""The include rules of the tree, checked from its sources.

1. No include cycle between production folders. Each folder is one node; a
   production file's #include "..." of a file in another folder is an edge.
   A declared seam (scripts/include_seams.txt: a lower floor's header whose
   calls an upper floor answers, such as platform/host/host.h) makes no
   edge: it is the one deliberate way up.
2. A header that only tests include is named *_test_support.h, so that
   nobody takes it for production code.

Tests are not production: *_test.cpp, *_fuzz.cpp, *_bench.cpp,
*_test_support.h, everything under tests/, and any header that no
production file reaches. Quoted includes are looked up beside the including
file, then from the top of the tree (the build's one include directory).

usage: check_includes.py [--root DIR] [--seams FILE] [--graph]
Exits 0 when the rules hold, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
TEST_SUFFIXES = ("_test.cpp", "_fuzz.cpp", "_bench.cpp", "_test_support.h")
TEST_FOLDERS = ("tests",)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def source_files(root):
    """Paths relative to root of every C++ source, build directories left out."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders
            if not d.startswith(".")
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def read_includes(root, path, known):
    """The tree's files that path includes (quoted includes that resolve)."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    here = os.path.dirname(path)
    targets = []
    for name in INCLUDE.findall(text):
        beside = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
        if beside in known:
            targets.append(beside)
        elif os.path.normpath(name).replace(os.sep, "/") in known:
            targets.append(os.path.normpath(name).replace(os.sep, "/"))
    return targets


def read_seams(path):
    seams = set()
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    seams.add(line)
    return seams


def is_test_by_name(path):
    return path.endswith(TEST_SUFFIXES) or path.split("/", 1)[0] in TEST_FOLDERS


def folder_of(path):
    return os.path.dirname(path) or "."


def production_files(files, includes):
    """Every non-test .cpp and whatever it reaches through its includes."""
    reached = [f for f in files if not is_test_by_name(f) and not f.endswith((".h", ".hpp"))]
    seen = set(reached)
    while reached:
        for target in includes[reached.pop()]:
            if target not in seen and not is_test_by_name(target):
                seen.add(target)
                reached.append(target)
    return seen


def folder_edges(production, includes, seams):
    """{(from folder, to folder): first include that makes the edge}."""
    edges = {}
    for path in sorted(production):
        for target in includes[path]:
            if target in seams or target not in production:
                continue
            a, b = folder_of(path), folder_of(target)
            if a != b:
                edges.setdefault((a, b), f"{path} includes {target}")
    return edges


def cycles(edges):
    """The folder groups that reach each other (strongly connected, more than one)."""
    out = {}
    for a, b in edges:
        out.setdefault(a, []).append(b)
        out.setdefault(b, [])
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        # Tarjan's algorithm, with an explicit stack: folders nest deep enough
        # in a fixture to make recursion a needless limit.
        work = [(node, iter(sorted(out[node])))]
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        while work:
            current, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(out[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[current] = min(low[current], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[current])
            if low[current] == index[current]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == current:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

    for node in sorted(out):
        if node not in index:
            visit(node)
    return sorted(groups)


def misnamed_test_headers(files, includes, production):
    included_by_tests = set()
    for path in files:
        if path not in production:
            included_by_tests.update(includes[path])
    return sorted(h for h in included_by_tests
                  if h.endswith((".h", ".hpp")) and h not in production
                  and not is_test_by_name(h))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks the tree's include rules.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--seams", help="default: scripts/include_seams.txt under the root")
    parser.add_argument("--graph", action="store_true", help="print the folder graph as well")
    args = parser.parse_args()
    seams_file = args.seams or os.path.join(args.root, "scripts", "include_seams.txt")

    files = source_files(args.root)
    known = set(files)
    includes = {path: read_includes(args.root, path, known) for path in files}
    seams = read_seams(seams_file)
    production = production_files(files, includes)
    edges = folder_edges(production, includes, seams)

    if args.graph:
        for (a, b), why in sorted(edges.items()):
            print(f"{a} -> {b}    ({why})")

    faults = []
    for seam in sorted(seams - known):
        faults.append(f"declared seam {seam} is no file of the tree")
    for group in cycles(edges):
        faults.append("include cycle between " + ", ".join(group) + ":")
        members = set(group)
        for (a, b), why in sorted(edges.items()):
            if a in members and b in members:
                faults.append(f"    {a} -> {b}: {why}")
    for path in sorted(production):
        for target in includes[path]:
            if is_test_by_name(target):
                faults.append(f"{path}: production code includes the test file {target}")
    for header in misnamed_test_headers(files, includes, production):
        faults.append(f"{header}: only tests include it; name it *_test_support.h")

    for line in faults:
        print(line)
    if faults:
        return 1
    print(f"include rules hold: {len(production)} production files, "
          f"{len({folder_of(p) for p in production})} folders, seams declared: {len(seams)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
