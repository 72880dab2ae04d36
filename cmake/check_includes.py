#!/usr/bin/env python3
"""Fails when a source file includes a header of a module that its module does
not declare among its direct dependencies.

usage: check_includes.py <module_graph.txt> <project root> <include folder>

The graph (written at configure time by orr_check_modules) has one line per
module: name, layer, folder relative to the source root, and its dependencies
separated by commas, the four fields separated by tabs. A file belongs to the
module with the longest folder that holds it; an include "x/y.hpp" is looked up
under the include folder (relative to the project root), then beside the file."""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = ('.cpp', '.hpp', '.h', '.cc', '.inl')


def read_graph(path):
    modules = {}
    with open(path, encoding='utf-8') as graph:
        for line in graph:
            line = line.rstrip('\n')
            if not line:
                continue
            name, layer, folder, deps = line.split('\t')
            modules[name] = (layer, folder, set(filter(None, deps.split(','))))
    return modules


def owner_of(path, folders):
    """The module whose folder is the longest prefix of the path, or None."""
    best = None
    for folder, name in folders.items():
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best[0]):
                best = (folder, name)
    return best[1] if best else None


def check(graph_path, root, include_folder):
    modules = read_graph(graph_path)
    folders = {folder: name for name, (_, folder, _) in modules.items()}
    problems = []
    for name, (_, folder, deps) in sorted(modules.items()):
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for file_name in sorted(files):
                if not file_name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(directory, file_name), root).replace(os.sep, '/')
                if owner_of(path, folders) != name:
                    continue  # a nested module's file
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        candidates = [os.path.normpath(os.path.join(include_folder, included)),
                                      os.path.normpath(os.path.join(os.path.dirname(path), included))]
                        candidates = [c.replace(os.sep, '/') for c in candidates]
                        target = next((c for c in candidates if os.path.isfile(os.path.join(root, c))), None)
                        if target is None:
                            continue  # not a project header
                        target_module = owner_of(target, folders)
                        if target_module is None or target_module == name or target_module in deps:
                            continue
                        problems.append(f'{path}:{number}: includes "{included}" of {target_module}, '
                                        f'which {name} does not declare in orr_module(... DEPENDS)')
    return problems


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(argv[1], argv[2], argv[3])
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f'{len(problems)} include(s) of undeclared modules', file=sys.stderr)
        return 1
    print('PASS module includes')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
