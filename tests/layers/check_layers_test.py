#!/usr/bin/env python3
"""The layering check on small trees written for each case: a clean tree passes, and each broken arrow,
cycle or mismatched link is refused with the file, line and names it is about."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "check_layers.py")

TABLE = """\
# lowest first
base:
mid:  base
top:  mid base
app:  top mid
"""

# base <- mid <- top <- app; mid's public header includes base, so top needs base only through it.
CLEAN = {
    "cmake/layers.txt": TABLE,
    "base/CMakeLists.txt": "lobby_library(base DEPS Threads::Threads)\n",
    "base/base.h": "#pragma once\n#include <vector>\n",
    "base/base.cpp": '#include "base/base.h"\n#include "base/detail/impl.h"\n',
    "base/detail/impl.h": "#pragma once\n",
    "mid/CMakeLists.txt": "lobby_library(mid DEPS base)\n",
    "mid/mid.h": '#pragma once\n#include "base/base.h"\n',
    "mid/mid.cpp": '#include "mid/mid.h"\n',
    "top/CMakeLists.txt": "# the top\nlobby_library(top\n  DEPS mid base nlohmann_json::nlohmann_json)\n",
    "top/top.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n',
    "top/top.h": "#pragma once\n",
    "app/main.cpp": '#include "top/top.h"\n#include "mid/mid.h"\n',
    "tests/helper.h": "#pragma once\n",
}


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out, err = run(CLEAN)
        self.assertEqual((code, out), (0, ""), err)

    def test_refusals_name_file_line_and_folders(self):
        cases = [
            # (what, edits, lines the output must hold)
            ("upward include", {"base/base.cpp": '#include "base/base.h"\n\n#include "mid/mid.h"\n'},
             ['base/base.cpp:3: includes "mid/mid.h": base may not include mid']),
            ("include skipping past the table", {"app/main.cpp": '#include "base/base.h"\n'},
             ['app/main.cpp:1: includes "base/base.h": app may not include base']),
            ("include of a folder outside the table", {"top/top.h": '#pragma once\n#include "tests/helper.h"\n'},
             ['top/top.h:2: includes "tests/helper.h": top may not include tests/']),
            ("unused link", {"mid/CMakeLists.txt": "lobby_library(mid DEPS base)\n", "mid/mid.h": "#pragma once\n"},
             ["mid/CMakeLists.txt:1: mid links base, which no include of mid needs"]),
            ("unused link among several, multi-line call",
             {"top/top.cpp": '#include "top/top.h"\n', "top/top.h": "#pragma once\n"},
             ["top/CMakeLists.txt:2: top links mid, which no include of top needs",
              "top/CMakeLists.txt:2: top links base, which no include of top needs"]),
            ("include without its link", {"top/CMakeLists.txt": "lobby_library(top DEPS base)\n"},
             ["top/top.cpp:2: top includes mid without linking mid (top/CMakeLists.txt:1)"]),
            ("link to no library", {"mid/CMakeLists.txt": "lobby_library(mid DEPS base basee)\n"},
             ["mid/CMakeLists.txt:1: mid links basee, which is no library of a production folder"]),
        ]
        for what, edits, expected in cases:
            with self.subTest(what):
                files = dict(CLEAN, **edits)
                code, out, err = run(files)
                self.assertEqual(code, 1, out + err)
                for line in expected:
                    self.assertTrue(any(l.startswith(line) for l in out.splitlines()), f"{line!r} not in\n{out}")

    def test_cycle_is_refused_in_the_table_and_in_the_includes(self):
        table = TABLE.replace("base:\n", "base: top\n")
        files = dict(CLEAN, **{"cmake/layers.txt": table,
                               "base/base.cpp": '#include "base/base.h"\n#include "top/top.h"\n'})
        code, out, _ = run(files)
        self.assertEqual(code, 1)
        lines = out.splitlines()
        self.assertIn("cmake/layers.txt:2: folder cycle in the table: base -> top -> base", lines)
        cycle = [l for l in lines if "folder cycle in the includes" in l]
        self.assertEqual(len(cycle), 1, out)
        # Each arrow of the cycle is named by the include that draws it.
        self.assertIn("base/base.cpp:2", cycle[0])
        self.assertIn("top/top.cpp:2", cycle[0])
        self.assertIn("mid/mid.h:2", cycle[0])
        self.assertTrue(cycle[0].endswith("mid -> base -> top -> mid"), cycle[0])

    def test_link_needed_only_through_a_header_is_kept(self):
        # top links base without including it: mid's header does, so the link is a need.
        code, out, err = run(CLEAN)
        self.assertEqual(code, 0, out + err)
        # The same link with mid's header no longer including base is refused.
        code, out, _ = run(dict(CLEAN, **{"mid/mid.h": "#pragma once\n"}))
        self.assertIn("top/CMakeLists.txt:2: top links base, which no include of top needs", out.splitlines())

    def test_commented_and_system_includes_do_not_count(self):
        files = dict(CLEAN, **{"base/base.cpp": '#include "base/base.h"\n// #include "top/top.h"\n#include <mid/mid.h>\n'})
        code, out, err = run(files)
        self.assertEqual((code, out), (0, ""), err)

    def test_broken_tables_are_refused_without_a_verdict(self):
        cases = [
            ("no colon", TABLE + "stray words\n", "cmake/layers.txt:6: expected 'folder: folders it may use'"),
            ("folder twice", TABLE + "mid: base\n", "cmake/layers.txt:6: mid is listed twice"),
            ("unknown folder", TABLE.replace("mid:  base", "mid:  bsae"), "mid may use bsae, which the table does not list"),
            ("itself", TABLE.replace("mid:  base", "mid:  mid base"), "mid lists itself"),
            ("missing table", None, "cannot read the layer table"),
        ]
        for what, table, message in cases:
            with self.subTest(what):
                code, out, err = run(dict(CLEAN, **{"cmake/layers.txt": table}))
                self.assertEqual(code, 2, out + err)
                self.assertIn(message, err)
                self.assertEqual(out, "")

    def test_table_folder_missing_from_the_tree(self):
        code, out, _ = run(dict(CLEAN, **{"cmake/layers.txt": TABLE + "ghost: base\n"}))
        self.assertEqual(code, 1)
        self.assertIn("cmake/layers.txt:6: ghost is not a folder of the tree", out.splitlines())

    def test_unreadable_bytes_in_a_source_do_not_stop_the_check(self):
        files = dict(CLEAN)
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            with open(os.path.join(root, "base", "base.cpp"), "wb") as f:
                f.write(b'\xff\xfe#include "mid/\xc3.h"\n#include "mid/mid.h"\x00\n')
            done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn('base/base.cpp:2: includes "mid/mid.h": base may not include mid (cmake/layers.txt)',
                          done.stdout.splitlines())


if __name__ == "__main__":
    unittest.main()
