#!/usr/bin/env python3
"""The literal scanner of tools/code-metrics.py: what a literal hides must not
run on past its end, and a digit separator must not open a literal."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "code-metrics.py")
spec = importlib.util.spec_from_file_location("code_metrics", SCRIPT)
metrics = importlib.util.module_from_spec(spec)
spec.loader.exec_module(metrics)


class LiteralScanner(unittest.TestCase):
    # (source, what the scanner leaves of it)
    CASES = [
        ("x = 'a'; y;", "x = ' '; y;"),
        ("x = u'a'; y;", "x = u' '; y;"),
        ("x = U'a'; y;", "x = U' '; y;"),
        ("x = L'{'; y;", "x = L' '; y;"),
        ("x = u8'a'; y;", "x = u8' '; y;"),
        ('x = u8"{"; y;', 'x = u8" "; y;'),
        ('x = L"}" ; y;', 'x = L" " ; y;'),
        ("case'{': y;", "case' ': y;"),
        ("n = 1'000'000; '{'", "n = 1'000'000; ' '"),
        ("n = 0xFF'FF; '{'", "n = 0xFF'FF; ' '"),
        ("n = 0b1010'0101; '{'", "n = 0b1010'0101; ' '"),
        ("d = 1'0.5'0; '{'", "d = 1'0.5'0; ' '"),
        ("f(a1, 'b'); '{'", "f(a1, ' '); ' '"),
        ("c = '\\''; '{'", "c = '  '; ' '"),
        ('s = u8R"(a"{)"; y;', 's = u8        ; y;'),
        ('s = LR"x(})x"; y;', 's = L        ; y;'),
        ('s = FR"(x)"; y;', 's = FR"   "; y;'),
        ("a; // '{'\nb;", "a;       \nb;"),
    ]

    def test_literals(self):
        for source, expected in self.CASES:
            with self.subTest(source=source):
                self.assertEqual(metrics.blank_comments_and_strings(source), expected)

    def test_function_after_prefixed_literal_is_measured_whole(self):
        source = (
            "void First() {\n  c = u'}';\n  d = 1'000;\n}\n"
            "void Second() {\n  a();\n  b();\n  c();\n}\n"
        )
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "fixture.cpp")
            with open(path, "w", encoding="utf-8") as f:
                f.write(source)
            found = metrics.functions(path)  # an absolute path stands as it is
        self.assertEqual(found, [("First", 1, 4), ("Second", 5, 9)])


if __name__ == "__main__":
    sys.argv[1:] = []
    unittest.main()
