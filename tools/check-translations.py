#!/usr/bin/env python3
"""Keeps the English catalogue complete and the Russian texts marked.

Usage: check-translations.py [--stubs] [ROOT]

Scans every .cpp and .h under ROOT/src and ROOT/resources for string literals
holding Cyrillic letters (adjacent literals count as one text) and fails when:
  - a text is not marked: it must be the first argument of Tr( or TrQ(, be
    marked N_( (translated where it is shown) or RU_( (stays Russian in every
    language: file contents, accepted input), or stand in one of the tables
    translated where they are looked up (resources/Strings.cpp,
    resources/CommandTable.cpp);
  - a text to translate has no English in ROOT/po/en.po (or only a fuzzy one);
  - an English entry differs from its Russian text in its placeholders (%s,
    %5.2f, %1, {}), its menu mnemonics (&), tabs or line breaks;
  - the catalogue holds an entry no source uses any more.
With --stubs, prints the missing entries as .po text (English left empty) to
standard output instead, for a translator to fill in.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from po2cpp import parse_po  # noqa: E402

CYRILLIC = re.compile('[\u0400-\u04FF]')
MARKS = ('Tr', 'TrQ', 'N_', 'RU_')
TABLE_FILES = {'resources/Strings.cpp', 'resources/CommandTable.cpp'}
ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'", 'r': '\r', '0': '\0', 'a': '\a', '?': '?'}


def decode(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            n = body[i + 1]
            if n == 'x':
                j = i + 2
                while j < len(body) and body[j] in '0123456789abcdefABCDEF':
                    j += 1
                out.append(chr(int(body[i + 2:j], 16)))
                i = j
                continue
            if n in '01234567':
                j = i + 1
                while j < len(body) and j < i + 4 and body[j] in '01234567':
                    j += 1
                out.append(chr(int(body[i + 1:j], 8)))
                i = j
                continue
            out.append(ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def literals(text):
    """Yields (start, end, line, value) of every run of adjacent string literals."""
    i, n = 0, len(text)
    run = None  # [start, end, line, parts]
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
            continue
        if c == "'":
            # a character literal (digit separators 1'000 do not occur before a quote here)
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        m = re.match(r'(u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40]) if c in 'uULR' else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            close = ')' + m.group(2) + '"'
            j = text.find(close, i + m.end())
            body = text[i + m.end():j]
            end = j + len(close)
            line = text.count('\n', 0, i) + 1
            if run and text[run[1]:i].strip() == '':
                run[1] = end
                run[3].append(body)
            else:
                if run:
                    yield run[0], run[1], run[2], ''.join(run[3])
                run = [i, end, line, [body]]
            i = end
            continue
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == '\\' else 1
            body = decode(text[i + 1:j])
            start = i
            if i >= 2 and text[i - 2:i] == 'u8':
                start = i - 2
            line = text.count('\n', 0, i) + 1
            if run and text[run[1]:start].strip() == '':
                run[1] = j + 1
                run[3].append(body)
            else:
                if run:
                    yield run[0], run[1], run[2], ''.join(run[3])
                run = [start, j + 1, line, [body]]
            i = j + 1
            continue
        if run and not c.isspace():
            yield run[0], run[1], run[2], ''.join(run[3])
            run = None
        i += 1
    if run:
        yield run[0], run[1], run[2], ''.join(run[3])


def mark_before(text, start):
    """The marking function whose first argument starts at `start`, or None."""
    j = start - 1
    while j >= 0 and text[j].isspace():
        j -= 1
    if j < 0 or text[j] != '(':
        return None
    j -= 1
    while j >= 0 and text[j].isspace():
        j -= 1
    k = j
    while k >= 0 and (text[k].isalnum() or text[k] == '_'):
        k -= 1
    name = text[k + 1:j + 1]
    return name if name in MARKS else None


PRINTF = re.compile(r'%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn])')
QTARG = re.compile(r'%(\d{1,2})')
BRACES = re.compile(r'\{[^{}]*\}')


def shape(text):
    """What a translation must keep: placeholders, mnemonics, tabs and line breaks."""
    printf = [p for p in PRINTF.findall(text) if p != '%%']
    qt = sorted(QTARG.findall(re.sub(PRINTF, '', text)))
    braces = len(BRACES.findall(text))
    mnemonics = len(re.findall(r'&(?!&)[^\s&]', text.replace('&&', '')))
    return {'placeholders': printf, 'numbered arguments': qt, 'format fields': braces,
            'mnemonics (&)': mnemonics, 'tabs': text.count('\t'), 'line breaks': text.count('\n')}


def scan(root):
    found = {}  # text -> [(file, line, mark)]
    problems = []
    for top in ('src', 'resources'):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                for start, _, line, value in literals(text):
                    if not CYRILLIC.search(value):
                        continue
                    mark = mark_before(text, start)
                    if mark is None and rel in TABLE_FILES:
                        mark = 'table'
                    if mark is None:
                        problems.append(f"{rel}:{line}: not marked for translation: {value!r}")
                        continue
                    found.setdefault(value, []).append((rel, line, mark))
    return found, problems


def po_quote(text):
    body = text.replace('\\', '\\\\').replace('"', '\\"').replace('\t', '\\t')
    parts = body.split('\n')
    if len(parts) == 1:
        return f'"{body}"'
    lines = [p + '\\n' for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + '\n'.join(f'"{l}"' for l in lines)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    stubs = '--stubs' in sys.argv[1:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    found, problems = scan(root)
    po_path = os.path.join(root, 'po', 'en.po')
    try:
        entries = {e['msgid']: e for e in parse_po(po_path) if e['msgid']}
    except (OSError, ValueError) as e:
        print(f"check-translations: {e}")
        return 1
    wanted = {t: uses for t, uses in found.items() if any(m != 'RU_' for _, _, m in uses)}
    missing = []
    for text, uses in sorted(wanted.items(), key=lambda kv: kv[1][0]):
        e = entries.get(text)
        if e is None or not e['msgstr'] or 'fuzzy' in e['flags']:
            missing.append((text, uses))
            continue
        want, got = shape(text), shape(e['msgstr'])
        for what in want:
            if want[what] != got[what]:
                problems.append(f"{po_path}:{e['line']}: {what} differ: {text!r} -> {e['msgstr']!r}")
    if stubs:
        for text, uses in missing:
            refs = ' '.join(f"{f}:{l}" for f, l, _ in uses[:4])
            print(f"#: {refs}\nmsgid {po_quote(text)}\nmsgstr \"\"\n")
        return 0
    for text, uses in missing:
        f, l, _ = uses[0]
        problems.append(f"{f}:{l}: no English in po/en.po: {text!r}")
    for text, e in entries.items():
        if text not in wanted:
            problems.append(f"{po_path}:{e['line']}: entry no source uses: {text!r}")
    for p in problems:
        print(p)
    if problems:
        print(f"check-translations: {len(problems)} problem(s); "
              f"'tools/check-translations.py --stubs' prints the missing entries")
        return 1
    print(f"check-translations: {len(wanted)} texts, all marked and translated")
    return 0


if __name__ == '__main__':
    sys.exit(main())
