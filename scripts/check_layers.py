#!/usr/bin/env python3
"""Checks that the source folders form layers: no folder includes, directly
or through others, a folder that includes it back, and every include points
down the order that cmake/layers.txt gives (bottom first).

usage: check_layers.py [ROOT]   (ROOT: the repository, default: this one)
Prints every ring and every upward include with the lines that make it, and
exits with 1 when there is one; tests/ and bench/ are not source folders."""
import os
import re
import sys

SOURCE_ENDINGS = ('.c', '.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(root):
    with open(os.path.join(root, 'cmake', 'layers.txt'), encoding='utf-8') as file:
        return [line.strip() for line in file if line.strip() and not line.startswith('#')]


def folder_includes(root, folder, folders):
    """{included folder: [(file, line number, included path)]} of one folder's own files."""
    found = {}
    path = os.path.join(root, folder)
    for name in sorted(os.listdir(path)):
        if not name.endswith(SOURCE_ENDINGS):
            continue
        with open(os.path.join(path, name), encoding='utf-8', errors='replace') as file:
            for number, line in enumerate(file, 1):
                match = INCLUDE.match(line)
                target = match and os.path.dirname(match.group(1))
                if target and target != folder and target in folders:
                    found.setdefault(target, []).append((f'{folder}/{name}', number, match.group(1)))
    return found


def unlisted_folders(root, folders):
    """Folders with sources below the layered top folders that the order does not name."""
    tops = {folder.split('/')[0] for folder in folders}
    missing = []
    for top in sorted(tops):
        for path, _, names in os.walk(os.path.join(root, top)):
            folder = os.path.relpath(path, root).replace(os.sep, '/')
            if folder not in folders and any(name.endswith(SOURCE_ENDINGS) for name in names):
                missing.append(folder)
    return missing


def rings(graph):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in graph[node]:
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in graph:
        if node not in index:
            visit(node)
    return groups


def describe(edges, source, target, most=3):
    lines = [f'    {file}:{number}: #include "{path}"' for file, number, path in edges[source][target][:most]]
    more = len(edges[source][target]) - most
    return lines + ([f'    (and {more} more)'] if more > 0 else [])


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    layers = read_layers(root)
    rank = {folder: position for position, folder in enumerate(layers)}
    edges = {folder: folder_includes(root, folder, rank) for folder in layers}
    graph = {folder: list(edges[folder]) for folder in layers}
    problems = []
    for folder in unlisted_folders(root, rank):
        problems.append(f'{folder} has sources but no place in cmake/layers.txt')
    for group in rings(graph):
        problems.append('a ring of folders that include one another: ' + ' <-> '.join(group))
        for source in group:
            for target in group:
                if target in edges[source]:
                    problems.append(f'  {source} includes {target}:')
                    problems.extend(describe(edges, source, target))
    for source in layers:
        for target in edges[source]:
            if rank[target] > rank[source]:
                problems.append(f'{source} includes {target}, which stands above it:')
                problems.extend(describe(edges, source, target))
    if problems:
        print('\n'.join(problems))
        return 1
    print('layers, bottom first: ' + ' -> '.join(layers))
    return 0


if __name__ == '__main__':
    sys.exit(main())
