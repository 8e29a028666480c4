#!/usr/bin/env python3
"""Two figures of the source tree that a review asks for.

  code-metrics.py longest [N]     the N longest function bodies (default 10)
  code-metrics.py upward [BUILD]  includes that run up the layers, seen by
                                  folder and by CMake target (BUILD is a
                                  configured build folder, default build-asan)
  code-metrics.py circles [DIR]   the include circles among the units under
                                  DIR (default ui/bars): a unit (its header
                                  and sources) is tied to another when one
                                  of its files includes the other's header;
                                  units that reach each other form a circle

Standard library only. The function finder reads C++ the way this tree is
written (bodies in braces after a parameter list, no macros that open
scopes); it is a measure, not a parser.
"""
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_DIRS = ["core", "platform", "framework", "ui", "media", "app"]

# Bottom to top; media sits beside the UI library, both on the framework.
FOLDER_LAYERS = [
    ("core", []),
    ("platform", ["core"]),
    ("framework", ["core", "platform"]),
    ("ui/uxtheme", ["core", "platform"]),
    ("ui/foundation", ["framework", "ui/uxtheme"]),
    ("ui/skins", ["ui/foundation"]),
    ("ui/controlbase", ["ui/skins"]),
    ("ui/data", ["ui/controlbase"]),
    ("ui/editors", ["ui/data"]),
    ("ui/controls", ["ui/editors"]),
    ("ui/vgrid", ["ui/controls"]),
    ("ui/bartexts", ["ui/vgrid"]),
    ("ui/bars", ["ui/bartexts"]),
    ("ui/barext", ["ui/bars"]),
    ("ui/ribbon/skins", ["ui/barext"]),
    ("ui/ribbon", ["ui/ribbon/skins"]),
    ("media", ["core", "platform", "framework"]),
    ("app", ["ui/ribbon", "media"]),
]


def source_files(exts=(".cpp", ".h")):
    for top in SOURCE_DIRS:
        for root, _, files in os.walk(os.path.join(ROOT, top)):
            for f in sorted(files):
                if f.endswith(exts):
                    yield os.path.relpath(os.path.join(root, f), ROOT)


def is_identifier_char(c):
    return c.isalnum() or c == "_"


def is_digit_separator(text, i):
    """The quote at i stands between two digits of one number (1'000,
    0xFF'FF), not after a literal's prefix (u'x', L'x', u8'x') or a word."""
    if i == 0 or i + 1 >= len(text) or not text[i - 1].isalnum() or not text[i + 1].isalnum():
        return False
    j = i - 1
    while j >= 0 and (is_identifier_char(text[j]) or text[j] in ".'"):
        j -= 1
    return text[j + 1].isdigit() or (text[j + 1] == "." and text[j + 2].isdigit())


def raw_prefix_ok(text, i):
    """The R at i opens a raw string: alone or after the prefix u8, u, U or L."""
    for prefix in ("u8", "u", "U", "L", ""):
        k = i - len(prefix)
        if k >= 0 and text[k:i] == prefix and (k == 0 or not is_identifier_char(text[k - 1])):
            return True
    return False


def blank_comments_and_strings(text):
    """Comments, string and character literals become spaces; newlines stay."""
    out = []
    i, n = 0, len(text)
    keep = lambda s: "".join(c if c == "\n" else " " for c in s)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(keep(text[i:j]))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(keep(text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and raw_prefix_ok(text, i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(keep(text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and is_digit_separator(text, i):
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j += 1
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else keep(text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


SCOPE_WORDS = re.compile(r"\b(namespace|class|struct|union|enum)\b")
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
MACRO_LINE = re.compile(r"^[ \t]*[A-Z][A-Z0-9_]+\((?:[^()]|\([^()]*\))*\)[ \t]*;?[ \t]*$", re.M)
NOT_FUNCTIONS = re.compile(r"^\s*(if|for|while|switch|catch|do|else|return|try)\b")


def functions(path):
    """(name, first line, last line) of each function body outside a function."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = blank_comments_and_strings(f.read())
    # A macro call standing on its own lines (a class registration) ends no
    # statement with a semicolon: blank it so that it joins no header.
    text = DIRECTIVE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    text = MACRO_LINE.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    found = []
    stack = []  # for each open brace: True when it is (inside) a function body
    header_start = 0
    for i, c in enumerate(text):
        if c == "}" and stack and stack[-1] == "init":
            stack.pop()
            continue
        if c in ";}" or (c == "{" and stack and stack[-1]):
            if c == "}" and stack:
                kind = stack.pop()
                if isinstance(kind, tuple):
                    found.append((kind[0], kind[1], text.count("\n", 0, i) + 1))
            elif c == "{":
                stack.append(True)
            header_start = i + 1
            continue
        if c != "{":
            continue
        # A brace initialiser (member{value}) opens no scope.
        if i > 0 and (text[i - 1].isalnum() or text[i - 1] in "_>"):
            stack.append("init")
            continue
        start = header_start
        header = text[start:i]
        header_start = i + 1
        flat = " ".join(header.split())
        # Access labels end a header without a semicolon.
        flat = re.sub(r"^(public|private|protected)\s*:(?!:)\s*", "", flat)
        paren = flat.find("(")
        if (paren < 0 or NOT_FUNCTIONS.match(flat) or "=" in flat[:paren]
                or re.match(r"^(template\s*<.*>\s*)?(namespace|class|struct|union|enum)\b", flat)
                or flat.startswith("extern")):
            stack.append(False)
            continue
        m = re.search(r"([~\w:]+(?:operator\s*[^\s(]+)?)\s*$", flat[:paren])
        name = m.group(1) if m else flat[:paren].strip()
        first = text.count("\n", 0, start + len(header) - len(header.lstrip())) + 1
        stack.append((name, first))
    return found


def longest(count):
    rows = []
    for path in source_files((".cpp", ".h")):
        for name, first, last in functions(path):
            rows.append((last - first + 1, name, path, first))
    rows.sort(key=lambda r: (-r[0], r[2], r[3]))
    print(f"{'lines':>5}  function  (file:line)")
    for lines, name, path, first in rows[:count]:
        print(f"{lines:>5}  {name}  ({path}:{first})")


def folder_of(path):
    best = ""
    for folder, _ in FOLDER_LAYERS:
        if (path + "/").startswith(folder + "/") and len(folder) > len(best):
            best = folder
    return best


def folder_allowed():
    below = {}
    for folder, deps in FOLDER_LAYERS:
        s = set()
        for d in deps:
            s |= {d} | below[d]
        below[folder] = s
    return below


def include_edges():
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for path in source_files():
        text = open(os.path.join(ROOT, path), encoding="utf-8", errors="replace").read()
        for m in include.finditer(text):
            target = m.group(1)
            if os.path.exists(os.path.join(ROOT, target)):
                yield path, target


def cmake_targets(build):
    """Source file -> target from the build's unity batches and compile commands; target -> linked targets."""
    owner = {}
    for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
        src = entry["file"]
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", entry.get("output", "") or entry["command"])
        if not m:
            continue
        target = m.group(1)
        if not os.path.relpath(src, ROOT).split(os.sep)[0] in SOURCE_DIRS and "/Unity/" not in src:
            continue
        if "/Unity/" in src:
            for inc in re.findall(r'#include "([^"]+)"', open(src).read()):
                owner[os.path.relpath(inc, ROOT)] = target
        else:
            owner[os.path.relpath(src, ROOT)] = target
    links = {}
    for path in source_files((".txt",)):
        if not path.endswith("CMakeLists.txt"):
            continue
        text = open(os.path.join(ROOT, path)).read()
        for m in re.finditer(r"target_link_libraries\(\s*(\w+)([^)]*)\)", text):
            words = []
            for w in m.group(2).replace('"', " ").split():
                g = re.match(r"\$<LINK_LIBRARY:\w+,(\w+)>$", w)  # a linked target under a generator expression
                if g:
                    words.append(g.group(1))
                elif w not in ("PUBLIC", "PRIVATE", "INTERFACE") and not w.startswith("$"):
                    words.append(w)
            links.setdefault(m.group(1), set()).update(words)
    return owner, links


def header_owner(header, owner):
    base = os.path.splitext(header)[0]
    for ext in (".cpp",):
        if base + ext in owner:
            return owner[base + ext]
    # A header without its own source: the target of its folder's sources.
    folder = os.path.dirname(header)
    targets = {t for f, t in owner.items() if os.path.dirname(f) == folder}
    return sorted(targets)[0] if len(targets) == 1 else None


def upward(build):
    below = folder_allowed()
    by_folder = {}
    for src, dst in include_edges():
        a, b = folder_of(src), folder_of(dst)
        if a and b and a != b and b not in below[a]:
            by_folder.setdefault((a, b), []).append(f"{src} -> {dst}")
    print("Upward includes by folder (layers as the README's layout lists them):")
    if not by_folder:
        print("  none")
    for (a, b), edges in sorted(by_folder.items()):
        print(f"  {a} -> {b}: {len(edges)}")
        for e in edges[:6]:
            print(f"      {e}")
        if len(edges) > 6:
            print(f"      ... {len(edges) - 6} more")

    owner, links = cmake_targets(build)

    def closure(t, seen=None):
        seen = set() if seen is None else seen
        for d in links.get(t, ()):
            if d not in seen:
                seen.add(d)
                closure(d, seen)
        return seen

    by_target = {}
    for src, dst in include_edges():
        a = owner.get(src) if src.endswith(".cpp") else header_owner(src, owner)
        b = header_owner(dst, owner)
        if a and b and a != b and b not in closure(a):
            by_target.setdefault((a, b), []).append(f"{src} -> {dst}")
    print("Includes against the CMake link order (a target including a header of a target it does not link):")
    if not by_target:
        print("  none")
    for (a, b), edges in sorted(by_target.items()):
        print(f"  {a} -> {b}: {len(edges)}")
        for e in edges[:6]:
            print(f"      {e}")
        if len(edges) > 6:
            print(f"      ... {len(edges) - 6} more")

    split = {}
    for f, t in owner.items():
        if folder_of(f):
            split.setdefault(folder_of(f), set()).add(t)
    print("Folders that are not one library (folder: targets built from it):")
    for folder, targets in sorted(split.items()):
        if len(targets) > 1:
            print(f"  {folder}: {', '.join(sorted(targets))}")


def unit_of(path):
    """A unit is its header and its sources: Name.h, Name.cpp and NameMore.cpp
    beside a NameMore.h-less header Name.h all belong to Name."""
    return os.path.splitext(path)[0]


def circles(top):
    top = top.rstrip("/")
    files = [f for f in source_files() if (f + "/").startswith(top + "/")]
    headers = {unit_of(f) for f in files if f.endswith(".h")}

    def owner(path):
        # a source without a header of its own name belongs to the longest
        # header name it starts with (cxFooBar.cpp to cxFoo.h)
        u = unit_of(path)
        if u in headers:
            return u
        best = ""
        for h in headers:
            if os.path.dirname(h) == os.path.dirname(u) and u.startswith(h) and len(h) > len(best):
                best = h
        return best or u

    edges = {}
    for src, dst in include_edges():
        if src in files and dst in files:
            a, b = owner(src), owner(dst)
            if a != b:
                edges.setdefault(a, set()).add(b)
    units = sorted({owner(f) for f in files})
    # Tarjan's strongly connected components, iteratively
    index, low, on, stack, comps, counter = {}, {}, set(), [], [], [0]
    for root in units:
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter[0]
        counter[0] += 1
        stack.append(root)
        on.add(root)
        while work:
            v, it = work[-1]
            w = next(it, None)
            if w is not None:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                elif w in on:
                    low[v] = min(low[v], index[w])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                comps.append(sorted(comp))
    found = sorted((c for c in comps if len(c) > 1), key=len, reverse=True)
    print(f"{len(units)} units under {top}; {sum(len(c) for c in found)} of them in {len(found)} include circle(s)")
    for c in found:
        print(f"  circle of {len(c)}: " + " ".join(os.path.relpath(u, top) for u in c))


def main(argv):
    if len(argv) >= 2 and argv[1] == "longest":
        longest(int(argv[2]) if len(argv) > 2 else 10)
    elif len(argv) >= 2 and argv[1] == "circles":
        circles(argv[2] if len(argv) > 2 else "ui/bars")
    elif len(argv) >= 2 and argv[1] == "upward":
        upward(os.path.abspath(argv[2]) if len(argv) > 2 else os.path.join(ROOT, "build-asan"))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
