#!/usr/bin/env python3
"""The layering check on small trees written for each case: a clean tree passes, and each broken arrow,
cycle or mismatched link, of the production folders and of the tests, is refused with the file, line and
names it is about."""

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
tests/common =     base
tests/base =       base
tests/top =        top
tests/app =        app
"""

# The number of a line added at the end of the table.
END = len(TABLE.splitlines()) + 1

# base <- mid <- top <- app; mid's public header includes base, so top needs base only through it. The
# tests: common support on base, mid's support beside it (held to mid by its name), a suite of base and
# one of top that uses mid's support and the base suite's fixture, and an app test that reaches base,
# which app's own line skips.
SUITES = """\
lobby_test_support(test_support common DEPS base GTest::gtest)
lobby_test_support(test_mid common/mid DEPS test_support mid)
lobby_test(base_tests base SUPPORT test_support DEPS base)
lobby_test(top_tests top
  SUPPORT test_mid DEPS top)  # a call over two lines
"""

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
    "tests/common/helper.h": "#pragma once\n",
    "tests/common/main.cpp": '#include "tests/common/helper.h"\n#include "base/base.h"\n',
    "tests/common/mid/fixture.h": '#pragma once\n#include "mid/mid.h"\n#include "tests/common/helper.h"\n',
    "tests/common/mid/fixture.cpp": '#include "tests/common/mid/fixture.h"\n',
    "tests/base/base_fixture.h": '#pragma once\n#include "base/base.h"\n',
    "tests/base/base_test.cpp": '#include "tests/base/base_fixture.h"\n#include "tests/common/helper.h"\n',
    "tests/top/top_test.cpp": '#include "top/top.h"\n#include "tests/common/mid/fixture.h"\n'
                              '#include "tests/base/base_fixture.h"\n',
    "tests/app/app_test.cpp": '#include "base/base.h"\n#include "tests/top/top_test.h"\n',
    "tests/top/top_test.h": "#pragma once\n",
    "tests/CMakeLists.txt": SUITES,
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
            ("include of a folder outside the table",
             {"top/top.h": '#pragma once\n#include "tests/common/helper.h"\n'},
             ['top/top.h:2: includes "tests/common/helper.h": top may not include tests/']),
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

    def expect_faults(self, cases):
        for what, edits, expected in cases:
            with self.subTest(what):
                code, out, err = run(dict(CLEAN, **edits))
                self.assertEqual(code, 1, out + err)
                for line in expected:
                    self.assertTrue(any(l.startswith(line) for l in out.splitlines()), f"{line!r} not in\n{out}")

    def test_tests_are_held_to_the_layer_they_test(self):
        self.expect_faults([
            # (what, edits, lines the output must hold)
            ("upward include in a test",
             {"tests/base/base_test.cpp": '#include "tests/base/base_fixture.h"\n#include "mid/mid.h"\n'},
             ['tests/base/base_test.cpp:2: includes "mid/mid.h": tests/base (base) may not include mid '
              "(cmake/layers.txt)"]),
            ("upward include in a test's helper, under a subfolder",
             {"tests/base/deep/helper.h": '#pragma once\n\n#include "top/top.h"\n'},
             ['tests/base/deep/helper.h:3: includes "top/top.h": tests/base (base) may not include top']),
            ("upward include in the shared support",
             {"tests/common/helper.h": '#pragma once\n#include "mid/mid.h"\n'},
             ['tests/common/helper.h:2: includes "mid/mid.h": tests/common (base) may not include mid']),
            ("a test of a lower layer using a higher layer's support",
             {"tests/base/base_test.cpp": '#include "tests/common/mid/fixture.h"\n'},
             ['tests/base/base_test.cpp:1: includes "tests/common/mid/fixture.h": tests/base (base) may not '
              "include tests/common/mid (mid)"]),
            ("a test of a lower layer using a higher suite's fixture",
             {"tests/base/base_test.cpp": '#include "tests/top/top_test.h"\n'},
             ['tests/base/base_test.cpp:1: includes "tests/top/top_test.h": tests/base (base) may not include '
              "tests/top (top)"]),
            ("a test folder the table does not hold",
             {"tests/stray/stray_test.cpp": '#include "base/base.h"\n',
              "tests/top/top_test.h": '#pragma once\n#include "tests/stray/stray.h"\n'},
             ["tests/stray/stray_test.cpp:1: tests/stray/ is held to no layer: list it in cmake/layers.txt",
              'tests/top/top_test.h:2: includes "tests/stray/stray.h": tests/top (top) may not include tests/stray/, '
              "which is held to no layer"]),
            ("a test including a folder outside the table",
             {"tests/top/top_test.h": '#pragma once\n#include "bench/bench.h"\n', "bench/bench.h": ""},
             ['tests/top/top_test.h:2: includes "bench/bench.h": tests/top (top) may not include bench/, which is '
              "no production folder"]),
        ])

    def test_suite_links_are_held_to_the_layer_they_test(self):
        def suites(old, new):
            return {"tests/CMakeLists.txt": SUITES.replace(old, new)}

        self.expect_faults([
            ("a suite taking a higher layer's support",
             suites("base_tests base SUPPORT test_support", "base_tests base SUPPORT test_mid"),
             ["tests/CMakeLists.txt:3: base_tests takes SUPPORT test_mid: base may not use mid (cmake/layers.txt)",
              "tests/CMakeLists.txt:3: base_tests takes SUPPORT test_mid, which no include of base_tests needs"]),
            ("a suite linking upward", suites("DEPS base)", "DEPS base mid)"),
             ["tests/CMakeLists.txt:3: base_tests links mid: base may not use mid (cmake/layers.txt)"]),
            ("a suite link no include needs", {"tests/base/base_test.cpp": '#include "tests/common/helper.h"\n'},
             ["tests/CMakeLists.txt:3: base_tests links base, which no include of base_tests needs"]),
            ("a suite including a folder it does not link", suites("SUPPORT test_mid DEPS top)", "SUPPORT test_mid)"),
             ["tests/top/top_test.cpp:1: top_tests includes top without linking top (tests/CMakeLists.txt:4)"]),
            ("a suite using a support it does not take",
             suites("SUPPORT test_mid DEPS top)", "SUPPORT test_support DEPS top)"),
             ["tests/top/top_test.cpp:2: top_tests includes tests/common/mid/ without taking SUPPORT test_mid "
              "(tests/CMakeLists.txt:4)"]),
            ("a suite taking a support it does not use",
             {"tests/top/top_test.cpp": '#include "top/top.h"\n'},
             ["tests/CMakeLists.txt:4: top_tests takes SUPPORT test_mid, which no include of top_tests needs"]),
            ("a suite without its support", suites("base_tests base SUPPORT test_support", "base_tests base"),
             ["tests/CMakeLists.txt:3: base_tests names no SUPPORT library"]),
            ("a suite with an unknown support",
             suites("SUPPORT test_support DEPS base", "SUPPORT test_suport DEPS base"),
             ["tests/CMakeLists.txt:3: base_tests takes SUPPORT test_suport, which is no test support library"]),
            ("a suite linking no library", suites("DEPS base)", "DEPS base basee)"),
             ["tests/CMakeLists.txt:3: base_tests links basee, which is no library of a production folder"]),
            ("a suite of a folder the table does not hold",
             {"tests/CMakeLists.txt": SUITES + "lobby_test(stray_tests stray SUPPORT test_support)\n",
              "tests/stray/stray_test.cpp": ""},
             ["tests/CMakeLists.txt:6: stray_tests tests tests/stray/, which is held to no layer (cmake/layers.txt)"]),
            ("a support library linking upward", suites("common DEPS base", "common DEPS base mid"),
             ["tests/CMakeLists.txt:1: test_support links mid: base may not use mid (cmake/layers.txt)"]),
            ("a support library standing on a higher one",
             {"tests/CMakeLists.txt": "lobby_test_support(test_mid common/mid DEPS mid)\n"
                                      "lobby_test_support(test_support common DEPS test_mid base)\n"},
             ["tests/CMakeLists.txt:2: test_support links test_mid: base may not use mid (cmake/layers.txt)"]),
            ("a support library of a folder the table does not hold",
             suites("common/mid DEPS", "common/other DEPS"),
             ["tests/CMakeLists.txt:2: test_mid is the support of tests/common/other/, which is held to no layer"]),
        ])

    def test_the_support_of_a_folder_is_held_to_it_by_its_name(self):
        # Under tests/common/, a folder named as a production folder is held to it; any other name to nothing.
        code, out, err = run(dict(CLEAN, **{"tests/common/top/screen.h": '#pragma once\n#include "top/top.h"\n'}))
        self.assertEqual((code, out), (0, ""), err)
        code, out, _ = run(dict(CLEAN, **{"tests/common/mid/screen.h": '#pragma once\n#include "top/top.h"\n',
                                          "tests/common/toop/screen.h": '#pragma once\n#include "top/top.h"\n'}))
        self.assertEqual(code, 1)
        lines = out.splitlines()
        self.assertIn('tests/common/mid/screen.h:2: includes "top/top.h": tests/common/mid (mid) may not include top '
                      "(cmake/layers.txt)", lines)
        self.assertIn('tests/common/toop/screen.h:2: includes "top/top.h": tests/common (base) may not include top '
                      "(cmake/layers.txt)", lines)

    def test_the_suites_of_a_tree_without_test_lines_are_all_refused(self):
        production_only = "".join(l + "\n" for l in TABLE.splitlines() if "=" not in l)
        code, out, _ = run(dict(CLEAN, **{"cmake/layers.txt": production_only}))
        self.assertEqual(code, 1)
        self.assertIn("tests/base/base_test.cpp:1: tests/base/ is held to no layer: list it in cmake/layers.txt",
                      out.splitlines())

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
            ("no colon", TABLE + "stray words\n", f"cmake/layers.txt:{END}: expected 'folder: folders it may use'"),
            ("folder twice", TABLE + "mid: base\n", f"cmake/layers.txt:{END}: mid is listed twice"),
            ("unknown folder", TABLE.replace("mid:  base", "mid:  bsae"), "mid may use bsae, which the table does not list"),
            ("itself", TABLE.replace("mid:  base", "mid:  mid base"), "mid lists itself"),
            ("missing table", None, "cannot read the layer table"),
            ("test folder without a layer", TABLE + "tests/x =\n",
             f"cmake/layers.txt:{END}: expected 'tests/folder = "),
            ("layer outside tests/", TABLE + "base = base\n", f"cmake/layers.txt:{END}: expected 'tests/folder = "),
            ("two layers", TABLE + "tests/x = base mid\n", f"cmake/layers.txt:{END}: expected 'tests/folder = "),
            ("test folder twice", TABLE + "tests/base = base\n", f"cmake/layers.txt:{END}: tests/base is listed twice"),
            ("unknown layer", TABLE + "tests/x = ghost\n", f"cmake/layers.txt:{END}: tests/x tests ghost, which the "
             "table does not list"),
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
        self.assertIn(f"cmake/layers.txt:{END}: ghost is not a folder of the tree", out.splitlines())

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
