#!/usr/bin/env python3
"""Fails when a module includes a module or library it does not declare.

The declared dependencies come from the velo_module / velo_module_tests / velo_module_bench
calls, written by CMake into one file at configure time (lines "<kind> <Module> <deps...>"
with kind module, module-private, tests or bench). Every file under src/<Module>/ may include
its own module, the modules it declares and the libraries these declare publicly; files
under tests/<Module>/ and bench/<Module>/ may in addition include what their DEPS add.

Usage: check_module_dependencies.py <source root> <declared dependencies file>
"""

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

# What the test and benchmark helpers of cmake/VeloModule.cmake link to every executable.
RUNNER_LIBRARIES = {"tests": {"GTest::gtest", "GTest::gmock"}, "bench": {"benchmark::benchmark"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".hpp", ".h", ".cpp", ".c", ".inc")


def read_declarations(path):
    public, private, runners = {}, {}, {"tests": {}, "bench": {}}
    with open(path, encoding="utf-8") as file:
        for line in file:
            words = line.split()
            if len(words) < 2:
                continue
            kind, module, deps = words[0], words[1], set(words[2:])
            if kind == "module":
                public[module] = deps
            elif kind == "module-private":
                private[module] = deps
            elif kind in runners:
                runners[kind][module] = deps
    return public, private, runners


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


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        for number, line in enumerate(file, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def source_files(folder):
    for directory, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def check(root, public, private, runners):
    modules = set(public)
    problems, used = [], {module: set() for module in modules}

    # Another module must be named in the includer's own declaration (`direct`); a library may
    # also come in through the public dependencies of a declared module (`allowed`).
    def check_file(path, owner, allowed, library_code=False, direct=None):
        for number, kind, header in includes(path):
            where = f"{os.path.relpath(path, root)}:{number}"
            if kind == '"':
                if os.path.exists(os.path.join(os.path.dirname(path), header)):
                    continue  # beside the including file
                first = header.split("/", 1)[0]
                if "/" not in header:
                    continue  # a shared test helper at the top of tests/
                if first not in modules:
                    if os.path.exists(os.path.join(root, "src", header)):
                        problems.append(f"{where}: includes \"{header}\" of {first}, which is no module")
                    continue
                if library_code and first != owner:
                    used[owner].add(first)
                if first not in (direct if direct is not None else allowed):
                    problems.append(f"{where}: {owner} includes \"{header}\" but does not declare {first}")
            else:
                target = library_of(header)
                if target and target not in allowed:
                    problems.append(f"{where}: {owner} includes <{header}> but does not declare {target}")

    for module in sorted(modules):
        own = {module} | public[module] | private.get(module, set())
        library_scope = visible(public, own)
        for path in source_files(os.path.join(root, "src", module)):
            check_file(path, module, library_scope, library_code=True, direct=own)
        for kind in ("tests", "bench"):
            folder = os.path.join(root, kind, module)
            if not os.path.isdir(folder):
                continue
            extra = runners[kind].get(module, set())
            scope = visible(public, own | extra) | RUNNER_LIBRARIES[kind]
            for path in source_files(folder):
                check_file(path, module, scope, direct=own | extra)

    # Shared test helpers at the top of tests/ may use what every module sees (Platform) and the
    # start-up of the process (Initialization, which the test runner calls).
    shared_scope = visible(public, {"Platform"}) | {"Initialization"} | RUNNER_LIBRARIES["tests"]
    tests_root = os.path.join(root, "tests")
    if os.path.isdir(tests_root):
        for name in sorted(os.listdir(tests_root)):
            path = os.path.join(tests_root, name)
            if os.path.isfile(path) and name.endswith(SOURCE_SUFFIXES):
                check_file(path, "Platform", shared_scope)

    unused = []
    for module in sorted(modules):
        declared = {d for d in public[module] | private.get(module, set()) if d in modules}
        for dependency in sorted(declared - used[module]):
            unused.append(f"{module} declares {dependency} but includes nothing of it")
    return problems, unused


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, declarations = argv[1], argv[2]
    public, private, runners = read_declarations(declarations)
    problems, unused = check(root, public, private, runners)
    for line in unused:
        print(f"note: {line}")
    for line in problems:
        print(f"error: {line}")
    if problems:
        print(f"{len(problems)} include(s) outside the declared dependencies; declare the module "
              f"in its velo_module call (src/<Module>/CMakeLists.txt) or remove the include.")
        return 1
    print(f"{len(public)} modules checked: every include is declared.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
