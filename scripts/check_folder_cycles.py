#!/usr/bin/env python3
"""Fails when two folders of a module include each other.

Inside a module every folder stands on the folders it includes; two folders that include each
other cannot be understood, tested or moved one without the other. A value that both need moves
down into a folder that both include. Files at the module's top level and includes of other
modules are not looked at.

Usage: check_folder_cycles.py <module folder> <include prefix of the module>
   e.g. check_folder_cycles.py src/Velorametrics/Core Velorametrics/Core/
Prints every pair with the includes behind each direction, and exits 1 when there is one.
"""

import collections
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_includes(root, prefix):
    """(from folder, to folder) -> set of (file, included path), for includes between folders."""
    edges = collections.defaultdict(set)
    for directory, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".hpp", ".cpp", ".h")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, root)
            if os.sep not in relative:
                continue
            source = relative.split(os.sep)[0]
            with open(path, encoding="utf-8", errors="replace") as file:
                for line in file:
                    match = INCLUDE.match(line)
                    if not match or not match.group(1).startswith(prefix):
                        continue
                    target = match.group(1)[len(prefix):]
                    if "/" not in target:
                        continue
                    destination = target.split("/")[0]
                    if destination != source:
                        edges[(source, destination)].add((relative.replace(os.sep, "/"), target))
    return edges


def main():
    if len(sys.argv) != 3:
        print("usage: check_folder_cycles.py <module folder> <include prefix of the module>", file=sys.stderr)
        return 2
    root, prefix = sys.argv[1], sys.argv[2]
    if not prefix.endswith("/"):
        prefix += "/"
    edges = folder_includes(root, prefix)
    pairs = sorted({tuple(sorted(key)) for key in edges if (key[1], key[0]) in edges})
    for first, second in pairs:
        print(f"{first} and {second} include each other:")
        for source, target in sorted(edges[(first, second)] | edges[(second, first)]):
            print(f"  {source} includes {target}")
    print(f"{len(pairs)} folder pair(s) including each other")
    return 1 if pairs else 0


if __name__ == "__main__":
    sys.exit(main())
