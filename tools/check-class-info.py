#!/usr/bin/env python3
"""Lists the controls and forms of the tree (the classes that derive from
TControl) that do not join the object model with QV_CLASS in their body:
such a class answers its nearest ancestor's name to ClassName and names its
window class after it, so that a popup passes for a plain form. Exits 1 when
it finds one. With --all it lists every class derived from TObject without
class info, and only reports them.

    check-class-info.py [--all] [ROOT]

ROOT (default: the repository root) is searched for .h and .cpp files outside
build folders and tests/. A plain reading of the sources, enough for the
project's style: one class head per "class TName : bases {" with the body up
to its matching brace."""
import os
import re
import sys

HEAD = re.compile(r"^[ \t]*(?:class|struct)[ \t]+(T\w+)[ \t]*(?:final[ \t]*)?:([^{;]*)\{", re.M)


def body_end(text, start):
    depth = 1
    i = start
    while depth and i < len(text):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
        i += 1
    return i


def scan(root):
    classes = {}  # name -> [(path, bases, has class info)]
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(("build", ".")) and os.path.join(folder, d) !=
                   os.path.join(root, "tests")]
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for m in HEAD.finditer(text):
                cls = m.group(1)
                bases = [b.split()[-1].split("<")[0] for b in m.group(2).split(",") if b.strip()]
                body = text[m.end():body_end(text, m.end())]
                has = re.search(r"QV_CLASS\(\s*%s\s*," % cls, body) is not None
                # a class of static members only, that reaches a protected
                # member of its base, never makes an object
                lines = [l.strip() for l in body.rstrip("}; \n").splitlines() if l.strip()]
                if all(l.startswith(("static", "//")) or l.endswith(":") for l in lines):
                    has = True
                classes.setdefault(cls, []).append((os.path.relpath(path, root), bases, has))
    return classes


def main():
    args = sys.argv[1:]
    every = "--all" in args
    args = [a for a in args if a != "--all"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    classes = scan(root)
    top = "TObject" if every else "TControl"

    def derives(name, seen=()):
        if name == top:
            return True
        if name not in classes or name in seen:
            return False
        return any(derives(b, seen + (name,)) for _, bases, _ in classes[name] for b in bases)

    missing = sorted((path, cls) for cls, heads in classes.items() for path, bases, has in heads
                     if not has and any(derives(b) for b in bases))
    for path, cls in missing:
        print("%s: %s has no QV_CLASS" % (path, cls))
    return 1 if missing and not every else 0


if __name__ == "__main__":
    sys.exit(main())
