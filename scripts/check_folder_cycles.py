#!/usr/bin/env python3
"""Fails when folders of a module include each other, directly or around a loop.

Inside a module every folder stands on the folders it includes; folders that include each other
cannot be understood, tested or moved one without the other. A value that two of them need moves
down into a folder that both include. Files at the module's top level and includes of other
modules are not looked at.

Usage: check_folder_cycles.py <module folder> <include prefix of the module>
   e.g. check_folder_cycles.py src/Velorametrics/Core Velorametrics/Core/
Prints every set of folders that include each other with the includes between them, and exits 1
when there is one.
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


def tangles(edges):
    """The sets of two or more folders each of which reaches every other one by includes."""
    reach = collections.defaultdict(set)
    folders = {folder for edge in edges for folder in edge}
    for start in folders:
        stack = [start]
        while stack:
            folder = stack.pop()
            for source, destination in edges:
                if source == folder and destination not in reach[start]:
                    reach[start].add(destination)
                    stack.append(destination)
    found = set()
    for folder in folders:
        members = frozenset([folder] + [other for other in reach[folder] if folder in reach[other]])
        if len(members) > 1:
            found.add(members)
    return sorted(sorted(members) for members in found)


def main():
    if len(sys.argv) != 3:
        print("usage: check_folder_cycles.py <module folder> <include prefix of the module>", file=sys.stderr)
        return 2
    root, prefix = sys.argv[1], sys.argv[2]
    if not prefix.endswith("/"):
        prefix += "/"
    edges = folder_includes(root, prefix)
    found = tangles(edges)
    for members in found:
        if len(members) == 2:
            print(f"{members[0]} and {members[1]} include each other:")
        else:
            print(f"{', '.join(members[:-1])} and {members[-1]} include each other around a loop:")
        includes = set()
        for source in members:
            for destination in members:
                includes |= edges.get((source, destination), set())
        for file, target in sorted(includes):
            print(f"  {file} includes {target}")
    print(f"{len(found)} set(s) of folders including each other")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
