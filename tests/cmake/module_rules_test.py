#!/usr/bin/env python3
"""The module rules refuse what they are there to refuse: configuration fails on
an upward dependency, a circle and an undeclared module or link, and the include
check fails on an include of a module that is not a direct dependency."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.environ.get('ORR_SOURCE_DIR', os.path.join(os.path.dirname(__file__), '..', '..'))
CMAKE = os.environ.get('ORR_CMAKE', 'cmake')
sys.path.insert(0, os.path.join(SOURCE_DIR, 'cmake'))
import check_includes  # noqa: E402

TOP = '''cmake_minimum_required(VERSION 3.25)
project(rules NONE)
set(ORR_LAYERS low mid high)
include({source}/cmake/orrimond.cmake)
add_subdirectory(src)
orr_check_modules(${{PROJECT_SOURCE_DIR}}/src)
'''


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def configure(modules, extra=''):
    """modules: folder -> CMake text of that folder. Returns (exit code, output, graph text or None)."""
    with tempfile.TemporaryDirectory() as root:
        write(os.path.join(root, 'CMakeLists.txt'), TOP.format(source=SOURCE_DIR))
        write(os.path.join(root, 'src', 'CMakeLists.txt'),
              ''.join(f'add_subdirectory({folder})\n' for folder in modules) + extra)
        for folder, text in modules.items():
            write(os.path.join(root, 'src', folder, 'CMakeLists.txt'), text)
        build = os.path.join(root, 'build')
        run = subprocess.run([CMAKE, '-S', root, '-B', build], capture_output=True, text=True)
        graph_path = os.path.join(build, 'module_graph.txt')
        graph = None
        if os.path.exists(graph_path):
            with open(graph_path, encoding='utf-8') as f:
                graph = f.read()
        return run.returncode, run.stdout + run.stderr, graph


def module(name, layer, *deps):
    depends = f' DEPENDS {" ".join(deps)}' if deps else ''
    return f'add_library({name} INTERFACE)\norr_module({name} LAYER {layer}{depends})\n'


class Configuration(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, modules, extra text of src/CMakeLists.txt, expected message or None for success)
            ('downward and sideways uses pass',
             {'a': module('orr_a', 'low'), 'b': module('orr_b', 'mid', 'orr_a'),
              'c': module('orr_c', 'mid', 'orr_a', 'orr_b'), 'd': module('orr_d', 'high', 'orr_c')}, '', None),
            ('a use of a higher layer',
             {'a': module('orr_a', 'low', 'orr_b'), 'b': module('orr_b', 'mid')}, '',
             'Module orr_a (layer low) depends on orr_b of the higher layer mid'),
            ('a circle within a layer',
             {'a': module('orr_a', 'mid', 'orr_b'), 'b': module('orr_b', 'mid', 'orr_c'),
              'c': module('orr_c', 'mid', 'orr_a')}, '',
             'Module dependency circle: orr_a -> orr_b -> orr_c -> orr_a'),
            ('a module using itself',
             {'a': module('orr_a', 'low', 'orr_a')}, '', 'Module dependency circle: orr_a -> orr_a'),
            ('a library without a declaration',
             {'a': module('orr_a', 'low'), 'b': 'add_library(orr_b INTERFACE)\n'}, '',
             'Library orr_b'),
            ('a link made beside the declaration',
             {'a': module('orr_a', 'low'), 'b': module('orr_b', 'mid') + 'target_link_libraries(orr_b INTERFACE orr_a)\n'},
             '', 'Module orr_b links orr_a without declaring it'),
            ('a dependency that is no module',
             {'a': module('orr_a', 'low', 'orr_missing')}, '',
             'Module orr_a depends on orr_missing, which is not a declared module'),
            ('an unknown layer', {'a': module('orr_a', 'lowest')}, '', "unknown layer 'lowest'"),
            ('two modules in one folder',
             {'a': module('orr_a', 'low') + module('orr_a2', 'low')}, '', 'one folder, one module'),
        ]
        for what, modules, extra, expected in cases:
            with self.subTest(what):
                code, output, graph = configure(modules, extra)
                if expected is None:
                    self.assertEqual(code, 0, output)
                    self.assertIn('orr_c\tmid\tsrc/c\torr_a,orr_b\n', graph)
                else:
                    self.assertNotEqual(code, 0, output)
                    self.assertIn(expected, output.replace('\n  ', ' ').replace('\n', ' '))


class Includes(unittest.TestCase):
    GRAPH = ('orr_a\tlow\tsrc/a\t\n'
             'orr_n\tlow\tsrc/a/nested\torr_a\n'
             'orr_b\tmid\tsrc/b\torr_a\n'
             'orr_c\thigh\tsrc/c\torr_b\n')

    def check(self, file, include):
        root = tempfile.mkdtemp()
        try:
            for header in ('a/a.hpp', 'a/nested/n.hpp', 'b/b.hpp', 'c/c.hpp', 'c/local.hpp'):
                write(os.path.join(root, 'src', header), '#pragma once\n')
            write(os.path.join(root, 'src', file), f'#include <vector>\n{include}\nint x;\n')
            write(os.path.join(root, 'graph.txt'), self.GRAPH)
            return check_includes.check(os.path.join(root, 'graph.txt'), root, 'src')
        finally:
            shutil.rmtree(root)

    def test_cases(self):
        cases = [
            # (file, include line, fails)
            ('b/b.cpp', '#include "b/b.hpp"', False),
            ('b/b.cpp', '#include "a/a.hpp"', False),
            ('c/c.cpp', '#include "local.hpp"', False),
            ('c/c.cpp', '#include "zlib_or_other.h"', False),
            ('c/c.cpp', '#include <a/a.hpp>', False),
            # What a dependency uses is not a dependency.
            ('c/c.cpp', '#include "a/a.hpp"', True),
            ('c/c.cpp', '  #  include "a/a.hpp"', True),
            # A nested folder with its own module is another module.
            ('b/b.cpp', '#include "a/nested/n.hpp"', True),
            ('a/nested/n.cpp', '#include "a/a.hpp"', False),
            ('a/a.cpp', '#include "a/nested/n.hpp"', True),
            ('a/a.cpp', '#include "c/c.hpp"', True),
        ]
        for file, include, fails in cases:
            with self.subTest(file=file, include=include):
                problems = self.check(file, include)
                self.assertEqual(bool(problems), fails, problems)
                if fails:
                    self.assertIn(f'src/{file}:2: includes', problems[0])


if __name__ == '__main__':
    unittest.main()
