#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The manual against the program's own --help: fails when --help names an option, an option's
value, a command, a key, a file, a folder or an environment variable that the manual does not,
or when the manual's synopsis or options name an option that --help does not.

    man_help_test.py PROGRAM MANPAGE

--help is read from the program itself (with a scratch HOME, so the folders it names are the
defaults, written with ~), so the check keeps up with the options as they are added.
"""
import os
import re
import subprocess
import sys
import tempfile

LONG_OPTION = re.compile(r"(?<![\w-])--[a-z][a-z0-9-]*")
# --opt a|b or --opt=a|b: each alternative is a value the manual must name.
OPTION_VALUES = re.compile(r"--[a-z][a-z0-9-]*[ =]\[?([a-z0-9:]+(?:\|[a-z0-9:]+)+)")
OPTION_VALUE = re.compile(r"^\s*(--[a-z][a-z0-9-]*) ([a-z][a-z0-9]*|\d+:\d+)\s{2,}", re.M)
FILE_NAME = re.compile(r"(?<![\w/$.])([A-Za-z][\w-]*\.(?:gfx|Pal|cfg|EXE|exe))\b")
ENV_VAR = re.compile(r"\b([A-Z][A-Z0-9]*_[A-Z0-9_]+|HOME|PATH)\b")
KEY = re.compile(r"\b(F\d{1,2}|(?:Alt|Ctrl|Shift)\+\w+|Esc|Enter|Up|Down|Left|Right|D-pad|left stick)\b")
FOLDER_LINE = re.compile(r"^[\w' .]+: (~/\S+|/\S+)", re.M)


def squash(text):
    return " ".join(text.split())


def help_text(program, home):
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env["HOME"] = home
    out = subprocess.run([program, "--help"], env=env, cwd=home, capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return out.replace(home, "~")


def man_text(page):
    env = dict(os.environ, LC_ALL="C", MANWIDTH="1000", MAN_KEEP_FORMATTING="")
    return subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True, check=True,
                          timeout=30).stdout


def sections(man, names):
    """The text of the manual's sections with these headings (a heading is a line in capitals)."""
    picked, keep = [], False
    for line in man.splitlines():
        if re.fullmatch(r"[A-Z][A-Z ]*", line):
            keep = line in names
        elif keep:
            picked.append(line)
    return "\n".join(picked)


def commands(help_out, program):
    """The words after the program's name on the usage lines: gfxtool's pack, list, unpack."""
    name = re.escape(os.path.basename(program))
    return set(re.findall(r"^(?:usage:)?\s*" + name + r" ([a-z]+)\b", help_out, re.M))


def main():
    program, page = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as home:
        help_out = help_text(program, home)
    man = man_text(page)
    flat = squash(man)
    problems = []

    def need(kind, names):
        for name in sorted(names):
            if name not in flat:
                problems.append(f"--help names the {kind} {name!r}; the manual does not")

    help_options = set(LONG_OPTION.findall(help_out))
    need("option", help_options)
    values = {v for group in OPTION_VALUES.findall(help_out) for v in group.split("|")}
    values |= {value for _, value in OPTION_VALUE.findall(help_out)}
    need("option value", values)
    need("command", commands(help_out, program))
    need("key", KEY.findall(help_out))
    need("file", {f for f in FILE_NAME.findall(help_out) if not f.split(".")[0].isupper()})
    need("environment variable", ENV_VAR.findall(help_out))
    need("folder", {m.rstrip("/") for m in FOLDER_LINE.findall(help_out)})

    documented = set(LONG_OPTION.findall(sections(man, {"SYNOPSIS", "OPTIONS"})))
    for option in sorted(documented - help_options):
        problems.append(f"the manual's synopsis or options name {option}; --help does not")

    for p in problems:
        print(f"man_help_test: {os.path.basename(page)}: {p}", file=sys.stderr)
    if not problems:
        print(f"man_help_test: {os.path.basename(page)} covers {program} --help "
              f"({len(help_options)} options)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
