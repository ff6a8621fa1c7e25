#!/usr/bin/env python3
"""The include check on small trees planted in a temporary folder.

The clean tree has an application split into layers inside one folder (src/App/Core, Qt-free;
src/App/Views, Qt widgets), a plot module with a Qt-free header beside its Qt widget, and tests
for both layers. Each case plants one fault into it and names what the check must report.

Usage: check_module_dependencies_test.py <check_module_dependencies.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

DECLARATIONS = {
    "Plot": ["module Plot Qt6::Widgets", "module-private Plot"],
    "AppCore": ["module AppCore Plot", "module-private AppCore", "module-dir AppCore App/Core",
                "module-flags AppCore QT_FREE", "tests AppCore", "tests-dir AppCore App/Core"],
    "AppViews": ["module AppViews AppCore Qt6::Widgets", "module-private AppViews",
                 "module-dir AppViews App/Views", "tests AppViews", "tests-dir AppViews App/Views"],
}

CLEAN_TREE = {
    "src/Plot/Range.hpp": "#pragma once\n#include <vector>\nstruct Range {};\n",
    "src/Plot/Widget.hpp": "#pragma once\n#include <QWidget>\n#include \"Plot/Range.hpp\"\n",
    "src/App/Core/Model/Project.hpp": "#pragma once\n#include \"Plot/Range.hpp\"\nstruct Project {};\n",
    "src/App/Core/Model/Project.cpp": "#include \"App/Core/Model/Project.hpp\"\n",
    "src/App/Views/ProjectView.hpp": "#pragma once\n#include <QWidget>\n#include \"App/Core/Model/Project.hpp\"\n",
    "src/App/Views/ProjectView.cpp": "#include \"App/Views/ProjectView.hpp\"\n",
    "tests/App/Core/ProjectTests.cpp": "#include <gtest/gtest.h>\n#include \"Fixture.hpp\"\n",
    "tests/App/Core/Fixture.hpp": "#pragma once\n#include \"App/Core/Model/Project.hpp\"\n",
    "tests/App/Views/ProjectViewTests.cpp": "#include <QApplication>\n#include \"../Core/Fixture.hpp\"\n"
                                            "#include \"App/Views/ProjectView.hpp\"\n",
}

# (name, files to add or replace, declaration lines to replace by module, expected report or None)
CASES = [
    ("clean tree passes", {}, {}, None),
    ("Qt header in the Qt-free module",
     {"src/App/Core/Model/Project.cpp": "#include \"App/Core/Model/Project.hpp\"\n#include <QString>\n"}, {},
     "src/App/Core/Model/Project.cpp:2: AppCore is Qt-free but includes <QString>"),
    ("Qt module header in the Qt-free module",
     {"src/App/Core/Model/Project.cpp": "#include <QtCore/QObject>\n"}, {},
     "AppCore is Qt-free but includes <QtCore/QObject>"),
    ("Qt through another module's header",
     {"src/App/Core/Model/Project.hpp": "#pragma once\n#include \"Plot/Widget.hpp\"\n"}, {},
     "AppCore is Qt-free but includes Qt through \"Plot/Widget.hpp\" -> <QWidget>"),
    ("Qt in a header beside the file (reported where Qt is named)",
     {"src/App/Core/Model/Helper.hpp": "#pragma once\n#include <QList>\n",
      "src/App/Core/Model/Project.cpp": "#include \"Helper.hpp\"\n"}, {},
     "src/App/Core/Model/Helper.hpp:2: AppCore is Qt-free but includes <QList>"),
    ("Qt through a test helper of another module",
     {"tests/App/Views/Helper.hpp": "#pragma once\n#include <QApplication>\n",
      "tests/App/Core/ProjectTests.cpp": "#include \"../Views/Helper.hpp\"\n"}, {},
     "AppCore is Qt-free but includes Qt through \"../Views/Helper.hpp\" -> <QApplication>"),
    ("Qt in the tests of the Qt-free module",
     {"tests/App/Core/ProjectTests.cpp": "#include <QTest>\n"}, {},
     "tests/App/Core/ProjectTests.cpp:1: AppCore is Qt-free but includes <QTest>"),
    ("the Qt-free module declares Qt", {},
     {"AppCore": ["module AppCore Plot Qt6::Core"]}, "AppCore is Qt-free but declares Qt6::Core"),
    ("the core includes the views",
     {"src/App/Core/Model/Project.cpp": "#include \"App/Views/ProjectView.hpp\"\n#include \"Plot/Range.hpp\"\n"}, {},
     "AppCore includes \"App/Views/ProjectView.hpp\" but does not declare AppViews"),
    ("Qt in a view model that the widget module declares Qt-free",
     {"src/App/Views/ProjectViewModel.hpp": "#pragma once\n#include <QString>\n",
      "src/App/Views/ProjectView.cpp": "#include \"App/Views/ProjectView.hpp\"\n#include \"App/Views/ProjectViewModel.hpp\"\n"},
     {"AppViews": ["module-qt-free-files AppViews *ViewModel.*"]},
     "src/App/Views/ProjectViewModel.hpp:2: AppViews is Qt-free but includes <QString>"),
    ("Qt through a widget header of the same module in a Qt-free view model",
     {"src/App/Views/ProjectViewModel.hpp": "#pragma once\n#include \"App/Views/ProjectView.hpp\"\n",
      "src/App/Views/ProjectView.cpp": "#include \"App/Views/ProjectView.hpp\"\n#include \"App/Views/ProjectViewModel.hpp\"\n"},
     {"AppViews": ["module-qt-free-files AppViews *ViewModel.*"]},
     "AppViews is Qt-free but includes Qt through \"App/Views/ProjectView.hpp\" -> <QWidget>"),
    ("an unused declared module", {},
     {"AppViews": ["module AppViews AppCore Plot Qt6::Widgets"]}, "AppViews declares Plot but includes nothing of it"),
    ("an unused private library",
     {}, {"AppViews": ["module-private AppViews nlohmann_json::nlohmann_json"]},
     "AppViews declares nlohmann_json::nlohmann_json but includes nothing of it"),
]

PASSING_VARIANTS = [
    ("a Qt-free view model beside the widgets of its module",
     {"src/App/Views/ProjectViewModel.hpp": "#pragma once\n#include \"App/Core/Model/Project.hpp\"\n",
      "src/App/Views/ProjectView.hpp": "#pragma once\n#include <QWidget>\n#include \"App/Views/ProjectViewModel.hpp\"\n"},
     {"AppViews": ["module-qt-free-files AppViews *ViewModel.*"]}),
    ("tests of the Qt-free module that declare Qt",
     {"tests/App/Core/ProjectTests.cpp": "#include <QTest>\n"},
     {"AppCore": ["tests AppCore Qt6::Test"]}),
]


def plant(folder, files, declarations):
    tree = dict(CLEAN_TREE)
    tree.update(files)
    for path, text in tree.items():
        full = os.path.join(folder, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as file:
            file.write(text)
    lines = []
    for module, module_lines in DECLARATIONS.items():
        replaced = {line.split()[0]: line for line in declarations.get(module, [])}
        lines += [replaced.get(line.split()[0], line) for line in module_lines]
        lines += [line for kind, line in replaced.items() if not any(l.split()[0] == kind for l in module_lines)]
    path = os.path.join(folder, "DeclaredDependencies.txt")
    with open(path, "w", encoding="utf-8") as file:
        file.write("\n".join(lines) + "\n")
    return path


def run(files, declarations):
    with tempfile.TemporaryDirectory() as folder:
        declared = plant(folder, files, declarations)
        result = subprocess.run([sys.executable, CHECK, folder, declared], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class CheckModuleDependencies(unittest.TestCase):
    def test_cases(self):
        for name, files, declarations, expected in CASES:
            with self.subTest(name):
                code, output = run(files, declarations)
                if expected is None:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(expected, output)
                    # Only the planted fault is reported.
                    self.assertEqual(output.count("error:"), 1, output)

    def test_passing_variants(self):
        for name, files, declarations in PASSING_VARIANTS:
            with self.subTest(name):
                code, output = run(files, declarations)
                self.assertEqual(code, 0, output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
