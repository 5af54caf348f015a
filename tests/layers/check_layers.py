#!/usr/bin/python3
"""The floors of src/ hold: every quoted include of a file under src/ is
resolved (src/ first, then include/) and checked against the floor it may
stand on, and the include graph of src/ and include/qor has no circle.

  core      texts, code page, errors, Variant: nothing above it
  platform  the OS behind Platform: core only
  values    conversions, dates, regional settings: core only
  the families, the dispatcher: anything below them

A public header counts on the floor of what it declares (HEADER_FLOOR)."""
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
SRC = os.path.join(ROOT, 'src')
INCLUDE = os.path.join(ROOT, 'include')

HEADER_FLOOR = {
    'qor/export.h': 'core', 'qor/text.h': 'core', 'qor/errors.h': 'core', 'qor/variant.h': 'core',
    'qor/host.h': 'core', 'qor/services.h': 'core',
    'qor/files.h': 'platform', 'qor/registry.h': 'platform', 'qor/reg_file.h': 'platform',
    'qor/profile.h': 'platform', 'qor/platform.h': 'platform',
    'qor/regional.h': 'values', 'qor/convert.h': 'values', 'qor/reading.h': 'values',
    'qor/dates.h': 'values', 'qor/text_form.h': 'values', 'qor/automation.h': 'values',
}
MAY_USE = {'core': {'core'}, 'platform': {'core', 'platform'}, 'values': {'core', 'values'}}


def floor_of(rel):
    """The floor of a file named from src/ or include/, None above the floors."""
    if rel in HEADER_FLOOR:
        return HEADER_FLOOR[rel]
    top = rel.split('/', 1)[0]
    return top if top in MAY_USE else None


def includes(path):
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            s = line.strip()
            if s.startswith('#include "'):
                yield number, s.split('"')[1]


def resolve(name):
    for base in (SRC, INCLUDE):
        if os.path.exists(os.path.join(base, name)):
            return os.path.join(base, name)
    return None


def main():
    problems = []
    graph = {}
    files = []
    for base in (SRC, os.path.join(INCLUDE, 'qor')):
        for folder, _, names in os.walk(base):
            files += [os.path.join(folder, n) for n in names if n.endswith(('.h', '.cpp'))]
    for path in files:
        rel = os.path.relpath(path, SRC if path.startswith(SRC + os.sep) else INCLUDE)
        floor = floor_of(rel)
        graph[path] = []
        for number, name in includes(path):
            target = resolve(name)
            if target is None:
                continue  # a generated header (qor/version.h)
            graph[path].append(target)
            to = floor_of(name)
            if floor in MAY_USE and to is not None and to not in MAY_USE[floor]:
                problems.append(f'{os.path.relpath(path, ROOT)}:{number}: {floor} includes {name} ({to})')
            if floor in MAY_USE and to is None:
                problems.append(f'{os.path.relpath(path, ROOT)}:{number}: {floor} includes {name} (above the floors)')
    # A circle is a back edge of a depth-first walk.
    state = {}
    for start in graph:
        if start in state:
            continue
        stack = [(start, iter(graph[start]))]
        state[start] = 'open'
        trail = [start]
        while stack:
            node, edges = stack[-1]
            nxt = next(edges, None)
            if nxt is None:
                state[node] = 'done'
                stack.pop()
                trail.pop()
            elif state.get(nxt) == 'open':
                circle = trail[trail.index(nxt):] + [nxt]
                problems.append('include circle: ' + ' -> '.join(os.path.relpath(p, ROOT) for p in circle))
            elif nxt not in state:
                state[nxt] = 'open'
                trail.append(nxt)
                stack.append((nxt, iter(graph.get(nxt, []))))
    for p in problems:
        print(p)
    print(f'{len(files)} files checked, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
