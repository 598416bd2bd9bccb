#!/usr/bin/env python3
"""Checks that every literal text the code passes to translate() is a key of the translation table.

A key that is missing from the table, or spelled differently, would silently show the English text in
every language. Usage: check_translation_keys.py <repository root>
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
SOURCE_DIRS = ["core", "app", "render", "telemetry", "feeds", "sky"]
CALL = re.compile(r'\btranslate(?:ToString)?\s*\(\s*[^,()]+(?:\([^()]*\))?\s*,\s*L"((?:[^"\\]|\\.)*)"\s*\)')
ROW = re.compile(r'^\{\{L"((?:[^"\\]|\\.)*)"')


def unescape(text):
    def replace(match):
        escape = match.group(1)
        if escape.startswith("u"):
            return chr(int(escape[1:], 16))
        if escape.startswith("U"):
            return chr(int(escape[1:], 16))
        return {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(escape, escape)
    return re.sub(r'\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)', replace, text)


def main():
    table = ROOT / "core" / "translation_table.inc"
    keys = set()
    for line in table.read_text(encoding="utf-8").splitlines():
        match = ROW.match(line.strip())
        if match:
            keys.add(unescape(match.group(1)))
    missing = []
    used = 0
    for folder in SOURCE_DIRS:
        for path in sorted((ROOT / folder).rglob("*.cpp")) + sorted((ROOT / folder).rglob("*.h")):
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in CALL.finditer(text):
                used += 1
                key = unescape(match.group(1))
                if key not in keys:
                    line = text.count("\n", 0, match.start()) + 1
                    missing.append(f"{path.relative_to(ROOT)}:{line}: {key!r}")
    for entry in missing:
        print("not in the translation table:", entry)
    print(f"{used - len(missing)} passed, {len(missing)} failed")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
