#!/usr/bin/env python3
"""Compiles a gettext catalogue (po/en.po) into the C++ table text/Catalogue.h declares.

Usage: po2cpp.py INPUT.po OUTPUT.cpp

Entries marked fuzzy and entries with an empty translation are left out (their
texts stay Russian); the header entry (empty msgid) is skipped. A msgid given
twice is an error. Also imported by tools/check-translations.py for its parser.
"""
import sys


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ValueError(f"{where}: expected a quoted string, got {text!r}")
    body, out, i = text[1:-1], [], 0
    escapes = {'n': '\n', 't': '\t', '"': '"', '\\': '\\', 'r': '\r', 'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}
    while i < len(body):
        c = body[i]
        if c == '\\':
            i += 1
            if i >= len(body) or body[i] not in escapes:
                raise ValueError(f"{where}: unknown escape in {text!r}")
            out.append(escapes[body[i]])
        else:
            out.append(c)
        i += 1
    return ''.join(out)


def parse_po(path):
    """Returns a list of dicts: msgid, msgstr, flags (set), line (of msgid), comments."""
    entries, cur, field = [], None, None

    def finish():
        nonlocal cur
        if cur is not None and 'msgid' in cur:
            entries.append(cur)
        cur = None

    with open(path, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip('\n')
            where = f"{path}:{n}"
            s = line.strip()
            if not s:
                finish()
                field = None
                continue
            if s.startswith('#~'):
                continue  # obsolete entry
            if s.startswith('#'):
                if cur is not None and 'msgid' in cur:
                    finish()
                if cur is None:
                    cur = {'flags': set(), 'comments': []}
                if s.startswith('#,'):
                    cur['flags'].update(x.strip() for x in s[2:].split(',') if x.strip())
                else:
                    cur['comments'].append(s)
                continue
            if s.startswith('msgctxt') or s.startswith('msgid_plural') or s.startswith('msgstr['):
                raise ValueError(f"{where}: contexts and plural entries are not used in this catalogue")
            for key in ('msgid', 'msgstr'):
                if s.startswith(key + ' '):
                    if key == 'msgid':
                        if cur is not None and 'msgid' in cur:
                            finish()
                        if cur is None:
                            cur = {'flags': set(), 'comments': []}
                        cur['line'] = n
                    elif cur is None or 'msgid' not in cur:
                        raise ValueError(f"{where}: msgstr without msgid")
                    cur[key] = unquote(s[len(key) + 1:].strip(), where)
                    field = key
                    break
            else:
                if s.startswith('"') and cur is not None and field:
                    cur[field] += unquote(s, where)
                else:
                    raise ValueError(f"{where}: cannot read {line!r}")
    finish()
    seen = {}
    for e in entries:
        if 'msgstr' not in e:
            raise ValueError(f"{path}:{e['line']}: msgid without msgstr")
        if e['msgid'] in seen and e['msgid'] != '':
            raise ValueError(f"{path}:{e['line']}: msgid given twice (first at line {seen[e['msgid']]}): {e['msgid']!r}")
        seen[e['msgid']] = e['line']
    return entries


def cpp_string(text):
    out = ['"']
    for ch in text:
        if ch == '"':
            out.append('\\"')
        elif ch == '\\':
            out.append('\\\\')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        elif ch == '\r':
            out.append('\\r')
        elif ord(ch) < 0x20:
            out.append('\\%03o' % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return ''.join(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        entries = parse_po(sys.argv[1])
    except ValueError as e:
        sys.exit(f"po2cpp: {e}")
    pairs = sorted(((e['msgid'], e['msgstr']) for e in entries
                    if e['msgid'] and e['msgstr'] and 'fuzzy' not in e['flags']),
                   key=lambda p: p[0].encode('utf-8'))
    lines = ['// Generated from po/en.po by tools/po2cpp.py; do not edit.',
             '#include "text/Catalogue.h"', '',
             'const TCatalogueEntry EnglishCatalogue[] = {']
    for ru, en in pairs:
        lines.append(f'    {{{cpp_string(ru)}, {cpp_string(en)}}},')
    lines.append('    {nullptr, nullptr}};')
    lines.append(f'const std::size_t EnglishCatalogueSize = {len(pairs)};')
    text = '\n'.join(lines) + '\n'
    try:
        with open(sys.argv[2], encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(sys.argv[2], 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
