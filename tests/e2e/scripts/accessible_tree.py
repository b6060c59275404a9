#!/usr/bin/python3
# Prints the accessible tree of the application named on the command line,
# one object per line: depth, role, name and description, tab-separated.
# Runs under the system Python, which has pyatspi.
import sys

import pyatspi


def walk(obj, depth, out):
    if obj is None or depth > 40:
        return
    try:
        role = obj.getRoleName()
        name = obj.name or ""
        description = obj.description or ""
    except Exception:
        return
    out.append("%d\t%s\t%s\t%s" % (depth, role, name.replace("\n", " "),
                                    description.replace("\n", " ")))
    try:
        count = obj.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = obj.getChildAtIndex(i)
        except Exception:
            continue
        walk(child, depth + 1, out)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "vexor"
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for app in desktop:
        if app is not None and app.name == wanted:
            walk(app, 0, out)
    sys.stdout.write("\n".join(out) + "\n")
    return 0 if out else 1


if __name__ == "__main__":
    sys.exit(main())
