#!/usr/bin/env python3
"""check_includes.py on the fixture tree in tests/include_fixture: as it
stands the rules hold; each case adds or changes one file in a copy and
names what the script must then say (or that it still passes)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "check_includes.py")
FIXTURE = os.path.join(os.path.dirname(HERE), "tests", "include_fixture")

# (what the case shows, {path: text} written over the copy, seams file
#  text or None for the fixture's own, exit code, lines the output holds)
CASES = [
    ("the fixture holds the rules", {}, None, 0,
     ["include rules hold: 9 production files, 4 folders"]),
    ("without its seam, the call up from mid is a cycle", {}, "", 1,
     ["include cycle between mid, top, top/net:",
      "    mid -> top: mid/line.cpp includes top/host.h",
      "    top -> mid: top/shell.h includes mid/line.h"]),
    ("the lowest floor including one above it", {"base/ring.cpp": '#include "mid/line.h"\n'}, None, 1,
     ["include cycle between base, mid:", "    base -> mid: base/ring.cpp includes mid/line.h"]),
    ("a cycle through three folders, by a header", {"base/ring.h": '#include "top/shell.h"\n'}, None, 1,
     ["include cycle between base, mid, top:", "    base -> top: base/ring.h includes top/shell.h"]),
    ("an include beside the file, written relative", {"top/net/net.cpp": '#include "../shell.h"\n'}, None, 1,
     ["include cycle between top, top/net:", "    top/net -> top: top/net/net.cpp includes top/shell.h"]),
    ("tests and fuzzers may include upwards",
     {"base/ring_fuzz.cpp": '#include "top/shell.h"\n', "mid/line_bench.cpp": '#include "top/shell.h"\n'},
     None, 0, ["include rules hold"]),
    ("a header only tests include, without the test name",
     {"base/ring_fake.h": "#pragma once\n", "base/ring_test.cpp": '#include "base/ring_fake.h"\n'}, None, 1,
     ["base/ring_fake.h: only tests include it; name it *_test_support.h"]),
    ("production code including test support", {"mid/line.cpp": '#include "base/ring_test_support.h"\n'},
     None, 1, ["mid/line.cpp: production code includes the test file base/ring_test_support.h"]),
    ("a declared seam that is gone", {}, "top/host.h\ntop/gone.h\n", 1,
     ["declared seam top/gone.h is no file of the tree"]),
    ("a build directory is left out",
     {"build/CMakeCache.txt": "", "build/gen.cpp": '#include "top/shell.h"\n',
      "build/gen.h": "#pragma once\n"}, None, 0,
     ["include rules hold: 9 production files, 4 folders"]),
]


class CheckIncludes(unittest.TestCase):
    def test_cases(self):
        for what, files, seams, code, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as scratch:
                root = os.path.join(scratch, "tree")
                shutil.copytree(FIXTURE, root)
                for path, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                seams_file = os.path.join(root, "seams.txt")
                if seams is not None:
                    with open(seams_file, "w", encoding="utf-8") as f:
                        f.write(seams)
                run = subprocess.run([sys.executable, SCRIPT, "--root", root, "--seams", seams_file],
                                     capture_output=True, text=True, timeout=60)
                lines = run.stdout.splitlines()
                self.assertEqual(run.returncode, code, run.stdout + run.stderr)
                for line in expected:
                    self.assertTrue(any(l.startswith(line) for l in lines), f"{line!r} not in:\n{run.stdout}")


if __name__ == "__main__":
    unittest.main()
