#!/usr/bin/env python3
"""Fails when a module includes what it does not declare, or declares what it does not use.

The declared dependencies come from the velo_module / velo_module_tests / velo_module_bench
calls, written by CMake into one file at configure time (lines "<kind> <Module> <words...>"):

    module <Module> <deps...>           public dependencies
    module-private <Module> <deps...>   private dependencies
    module-dir <Module> <folder>        folder under src/ (default: the module's name)
    module-flags <Module> <flags...>    QT_FREE: no Qt at all in the module and its tests
    module-qt-free-files <Module> <patterns...>
                                        file names (shell patterns) of the module that include
                                        no Qt, such as a widget module's view models
    tests <Module> <deps...>            what the module's tests add (tests/<folder>/)
    tests-dir <Module> <folder>         folder under tests/ (default: the module's folder)
    bench <Module> <deps...>            what the module's benchmarks add (bench/<folder>/)
    bench-dir <Module> <folder>         folder under bench/ (default: the module's folder)

Rules:
- Every file of a module may include its own module, the modules it declares and the
  libraries these declare publicly; its tests and benchmarks may in addition include what
  their DEPS add. A module's folder is found by the longest folder that matches an include,
  so a module may live inside another module's folder (src/App/Core for module AppCore).
- A Qt-free module (and its tests, unless their DEPS name a Qt6:: target) includes no Qt
  header, neither itself nor through the headers of the modules it includes, and declares no
  Qt6:: target. The Qt-free files of a module are held to the same rule for what they include.
- Every declared module, and every declared library whose headers the check knows, is
  included by some file of the module: a dependency nothing uses is reported. Libraries the
  check cannot see in includes (Threads::Threads, LAPACK::LAPACK, ...) are not checked.

Usage: check_module_dependencies.py <source root> <declared dependencies file>
"""

import fnmatch
import os
import re
import sys

# Header prefixes of the third-party libraries, with the target that provides them.
LIBRARY_HEADERS = [
    ("nlohmann/", "nlohmann_json::nlohmann_json"),
    ("fmt/", "fmt::fmt"),
    ("spdlog/", "spdlog::spdlog"),
    ("Eigen/", "Eigen3::Eigen"),
    ("unsupported/Eigen/", "Eigen3::Eigen"),
    ("SQLiteCpp/", "SQLiteCpp"),
    ("sqlite3.h", "SQLite::SQLite3"),
    ("plist/", "PkgConfig::PLIST"),
    ("zlib.h", "ZLIB::ZLIB"),
    ("lz4", "PkgConfig::LZ4"),
    ("lzma.h", "LibLZMA::LibLZMA"),
    ("openssl/", "OpenSSL::Crypto"),
    ("curl/", "CURL::libcurl"),
    ("hdf5", "hdf5::hdf5"),
    ("H5", "hdf5::hdf5"),
    ("fftw3", "PkgConfig::FFTW3"),
    ("lcms2", "PkgConfig::LCMS2"),
    ("cminpack", "PkgConfig::CMINPACK"),
    ("gtest/", "GTest::gtest"),
    ("gmock/", "GTest::gmock"),
    ("benchmark/", "benchmark::benchmark"),
    ("qcustomplot.h", "QCustomPlotQt6::QCustomPlotQt6"),
]

# Qt's headers: <QWidget>, <QtCore/QObject>, <QtWidgets>, <qglobal.h> (and <qcustomplot.h>).
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]+\.h)$")
QT_TARGET = "Qt6::"

# What the test and benchmark helpers of cmake/VeloModule.cmake link to every executable.
RUNNER_LIBRARIES = {"tests": {"GTest::gtest", "GTest::gmock"}, "bench": {"benchmark::benchmark"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".hpp", ".h", ".cpp", ".c", ".inc")


class Declarations:
    def __init__(self, path):
        self.public, self.private, self.flags, self.qt_free_files = {}, {}, {}, {}
        self.dirs = {"src": {}, "tests": {}, "bench": {}}
        self.runners = {"tests": {}, "bench": {}}
        with open(path, encoding="utf-8") as file:
            for line in file:
                words = line.split()
                if len(words) < 2:
                    continue
                kind, module, rest = words[0], words[1], words[2:]
                if kind == "module":
                    self.public[module] = set(rest)
                elif kind == "module-private":
                    self.private[module] = set(rest)
                elif kind == "module-flags":
                    self.flags[module] = set(rest)
                elif kind == "module-qt-free-files":
                    self.qt_free_files[module] = list(rest)
                elif kind == "module-dir" and rest:
                    self.dirs["src"][module] = rest[0]
                elif kind in ("tests-dir", "bench-dir") and rest:
                    self.dirs[kind[:-4]][module] = rest[0]
                elif kind in self.runners:
                    self.runners[kind][module] = set(rest)
        self.modules = set(self.public)

    def folder(self, place, module):
        """The module's folder under src/, tests/ or bench/, relative to it."""
        default = self.dirs["src"].get(module, module)
        return self.dirs[place].get(module, default)

    def qt_free(self, module):
        return "QT_FREE" in self.flags.get(module, ())

    def qt_free_file(self, module, path):
        """Whether the module declares the file (by its name) Qt-free."""
        name = os.path.basename(path)
        return any(fnmatch.fnmatchcase(name, pattern) for pattern in self.qt_free_files.get(module, ()))


def visible(public, roots):
    """The roots and everything their public dependencies carry along."""
    seen, stack = set(), list(roots)
    while stack:
        target = stack.pop()
        if target in seen:
            continue
        seen.add(target)
        stack.extend(public.get(target, ()))
    return seen


def library_of(header):
    for prefix, target in LIBRARY_HEADERS:
        if header.startswith(prefix):
            return target
    return None


def is_qt_header(header):
    return bool(QT_HEADER.match(header))


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def source_files(folder, skip=()):
    """The sources under `folder`, without the folders in `skip` (nested modules)."""
    for directory, subfolders, names in os.walk(folder):
        subfolders[:] = sorted(d for d in subfolders if os.path.join(directory, d) not in skip)
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


class QtReach:
    """Whether a header of the source tree reaches a Qt header, and by which chain."""

    def __init__(self, root):
        self.root, self.memo = root, {}

    def chain(self, path):
        path = os.path.normpath(path)
        if path in self.memo:
            return self.memo[path]
        self.memo[path] = None  # an include cycle adds nothing
        found = None
        for _, kind, header in includes(path):
            if kind == "<":
                if is_qt_header(header):
                    found = [f"<{header}>"]
                    break
                continue
            beside = os.path.join(os.path.dirname(path), header)
            target = beside if os.path.exists(beside) else os.path.join(self.root, "src", header)
            if os.path.isfile(target):
                below = self.chain(target)
                if below:
                    found = [f"\"{header}\""] + below
                    break
        self.memo[path] = found
        return found


def check(root, declarations):
    d = declarations
    modules = d.modules
    problems, used = [], {module: set() for module in modules}
    qt = QtReach(root)
    src_dirs = {m: d.folder("src", m).strip("/") for m in modules}

    def module_of(header):
        """The module whose folder holds `header` (the longest folder that matches)."""
        best = None
        for module, folder in src_dirs.items():
            if header.startswith(folder + "/") and (best is None or len(folder) > len(src_dirs[best])):
                best = module
        return best

    # Another module must be named in the includer's own declaration (`direct`); a library may
    # also come in through the public dependencies of a declared module (`allowed`).
    def foreign_qt(owner, target):
        """The chain to Qt from `target`, a header outside the owner's own folders (those
        files are checked themselves), or one of a module with Qt that the module does not
        declare Qt-free."""
        target = os.path.normpath(target)
        own = [os.path.normpath(os.path.join(root, place, d.folder(place, owner))) + os.sep
               for place in ("src", "tests", "bench")]
        if not os.path.isfile(target):
            return None
        if any(target.startswith(folder) for folder in own) and (d.qt_free(owner) or d.qt_free_file(owner, target)):
            return None
        return qt.chain(target)

    def check_file(path, owner, allowed, library_code=False, direct=None, qt_free=False):
        for number, kind, header in includes(path):
            where = f"{os.path.relpath(path, root)}:{number}"
            if kind == '"':
                beside = os.path.join(os.path.dirname(path), header)
                if os.path.exists(beside):
                    # Beside the including file (or a test helper up the tree).
                    if qt_free:
                        reach = foreign_qt(owner, beside)
                        if reach:
                            problems.append(f"{where}: {owner} is Qt-free but includes Qt through "
                                            f"\"{header}\" -> {' -> '.join(reach)}")
                    continue
                if "/" not in header:
                    continue  # a shared test helper at the top of tests/
                first = module_of(header)
                if first is None:
                    top = header.split("/", 1)[0]
                    if os.path.exists(os.path.join(root, "src", header)):
                        problems.append(f"{where}: includes \"{header}\" of {top}, which is no module")
                    continue
                if library_code and first != owner:
                    used[owner].add(first)
                if first not in (direct if direct is not None else allowed):
                    problems.append(f"{where}: {owner} includes \"{header}\" but does not declare {first}")
                elif qt_free:
                    reach = foreign_qt(owner, os.path.join(root, "src", header))
                    if reach:
                        problems.append(f"{where}: {owner} is Qt-free but includes Qt through "
                                        f"\"{header}\" -> {' -> '.join(reach)}")
            else:
                target = library_of(header)
                if qt_free and is_qt_header(header):
                    problems.append(f"{where}: {owner} is Qt-free but includes <{header}>")
                    continue
                if target:
                    if library_code:
                        used[owner].add(target)
                    if target not in allowed:
                        problems.append(f"{where}: {owner} includes <{header}> but does not declare {target}")
                elif is_qt_header(header) and library_code:
                    used[owner].add(QT_TARGET)

    for module in sorted(modules):
        own = {module} | d.public[module] | d.private.get(module, set())
        qt_free = d.qt_free(module)
        if qt_free:
            for target in sorted(t for t in own if t.startswith(QT_TARGET)):
                problems.append(f"{module} is Qt-free but declares {target}")
        library_scope = visible(d.public, own)
        folder = os.path.join(root, "src", src_dirs[module])
        nested = {os.path.join(root, "src", src_dirs[m]) for m in modules
                  if m != module and src_dirs[m].startswith(src_dirs[module] + "/")}
        for path in source_files(folder, nested):
            check_file(path, module, library_scope, library_code=True, direct=own,
                       qt_free=qt_free or d.qt_free_file(module, path))
        for kind in ("tests", "bench"):
            kind_folder = os.path.join(root, kind, d.folder(kind, module))
            if not os.path.isdir(kind_folder):
                continue
            extra = d.runners[kind].get(module, set())
            scope = visible(d.public, own | extra) | RUNNER_LIBRARIES[kind]
            tests_qt_free = qt_free and not any(t.startswith(QT_TARGET) for t in extra)
            kind_nested = {os.path.join(root, kind, d.folder(kind, m)) for m in modules
                           if m != module and d.folder(kind, m).startswith(d.folder(kind, module) + "/")}
            for path in source_files(kind_folder, kind_nested):
                check_file(path, module, scope, direct=own | extra, qt_free=tests_qt_free)

    # Shared test helpers at the top of tests/ may use what every module sees (Platform) and the
    # start-up of the process (Initialization, which the test runner calls).
    shared_scope = visible(d.public, {"Platform"}) | {"Initialization"} | RUNNER_LIBRARIES["tests"]
    tests_root = os.path.join(root, "tests")
    if os.path.isdir(tests_root):
        for name in sorted(os.listdir(tests_root)):
            path = os.path.join(tests_root, name)
            if os.path.isfile(path) and name.endswith(SOURCE_SUFFIXES):
                check_file(path, "Platform", shared_scope)

    # A declared module or a library whose headers are known, which no file of the module uses.
    known_libraries = {target for _, target in LIBRARY_HEADERS}
    for module in sorted(modules):
        for dependency in sorted(d.public[module] | d.private.get(module, set())):
            checked = dependency in modules or dependency in known_libraries
            usage = QT_TARGET if dependency.startswith(QT_TARGET) else dependency
            if dependency.startswith(QT_TARGET):
                checked = not d.qt_free(module)  # reported above already
            if checked and usage not in used[module]:
                problems.append(f"{module} declares {dependency} but includes nothing of it")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, declarations = argv[1], argv[2]
    declared = Declarations(declarations)
    problems = check(root, declared)
    for line in problems:
        print(f"error: {line}")
    if problems:
        print(f"{len(problems)} problem(s) with the declared dependencies: declare the module in its "
              f"velo_module call (src/<Module>/CMakeLists.txt), remove the include, or remove the "
              f"declaration nothing uses.")
        return 1
    print(f"{len(declared.modules)} modules checked: every include is declared, every declaration used.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
