#!/usr/bin/env python3
"""Doxygen's input filter for vorta's headers: their comments are plain text.

The documentation comments (///, ///< and /** ... */) quote Czech messages, Windows paths and
placeholders exactly as the library writes them ("\\rMazání souboru <name>", "\\\\server\\share\\",
"<file>1"). Doxygen reads a backslash as the start of a command, <name> as an HTML tag, and a quoted
text as a literal that a backslash before its closing quote does not end. This filter escapes, in
those comments only, every character Doxygen would take for markup, so that the reference shows the
text as the header has it:
  - a quoted text without a backslash stays as it is (Doxygen shows a quoted text literally);
  - a quoted text with a backslash, and everything outside quotes, has its backslashes, quotes and
    < > & % $ # @ escaped;
  - a code block (its lines indented by four more spaces, after an empty line) stays as it is.
These commands keep their meaning: \\file, \\defgroup, \\def, \\typedef and \\verbatim ... \\endverbatim
(whose content passes unchanged); so do the markers ///< and ///@{ ///@}, and @{ and @} standing
alone in a /** */ comment. Code and plain // and /* */ comments pass unchanged, and every line stays
on its line, so that warnings name the header's own lines.
  doxygen_filter.py <header>   (Doxygen's INPUT_FILTER: the filtered header goes to stdout)
"""
import re
import sys

COMMANDS = ("file", "defgroup", "def", "typedef", "verbatim", "endverbatim")
COMMAND = re.compile(r"\\([a-z]+)(?![A-Za-z0-9_])")
SPECIAL = '\\"<>&%$#@'


def escape_all(text):
    return "".join("\\" + c if c in SPECIAL else c for c in text)


def escape(text):
    """The text of one documentation comment (its lines joined by newlines), escaped. A code block
    (lines indented by four spaces more than the text, after an empty line) stays as it is."""
    lines = text.split("\n")
    code = [False] * len(lines)
    for k, line in enumerate(lines):
        if line.startswith(" " * 5) and k > 0 and (code[k - 1] or not lines[k - 1].strip()):
            code[k] = True
    out = []
    prose = []
    for line, is_code in zip(lines, code):
        if is_code:
            if prose:
                out.append(escape_prose("\n".join(prose)))
                prose = []
            out.append(line)
        else:
            prose.append(line)
    if prose:
        out.append(escape_prose("\n".join(prose)))
    return "\n".join(out)


def escape_prose(text):
    """Text outside code blocks, escaped."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            m = COMMAND.match(text, i)
            if m and m.group(1) in COMMANDS:
                out.append(m.group(0))
                i = m.end()
                if m.group(1) == "verbatim":
                    end = text.find("\\endverbatim", i)
                    end = len(text) if end < 0 else end
                    out.append(text[i:end])
                    i = end
                continue
        alone = (i == 0 or text[i - 1].isspace()) and text[i + 2 : i + 3].strip() == ""
        if text.startswith(("@{", "@}"), i) and alone:
            out.append(text[i : i + 2])  # a group's start or end in a /** */ comment
            i += 2
            continue
        if c == '"':
            close = text.find('"', i + 1)
            if close >= 0:
                quoted = text[i : close + 1]
                out.append(escape_all(quoted) if "\\" in quoted else quoted)
                i = close + 1
                continue
        out.append(escape_all(c))
        i += 1
    return "".join(out)


def comment_start(line):
    """Where the line's documentation comment (/// or /**) starts, or -1; literals and plain
    comments are passed over."""
    i = 0
    while i < len(line):
        c = line[i]
        if c in "\"'":
            i += 1
            while i < len(line) and line[i] != c:
                i += 2 if line[i] == "\\" else 1
            i += 1
        elif line.startswith("//", i):
            return i if line.startswith("///", i) else -1
        elif line.startswith("/**", i) and not line.startswith("/**/", i):
            return i
        elif line.startswith("/*", i):
            end = line.find("*/", i + 2)
            if end < 0:
                return -1
            i = end + 2
        else:
            i += 1
    return -1


def filter_header(lines):
    """The header's lines, with the text of every documentation comment escaped."""
    out = list(lines)
    block = []  # the current comment's pieces: (line index, start, end) of its text

    def flush():
        if not block:
            return
        texts = [out[n][s:e] for n, s, e in block]
        escaped = escape("\n".join(texts)).split("\n")
        for (n, s, e), new in reversed(list(zip(block, escaped))):
            out[n] = out[n][:s] + new + out[n][e:]
        block.clear()

    n = 0
    while n < len(lines):
        line = lines[n]
        start = comment_start(line)
        if start < 0 or line.startswith("/**", start):
            flush()
        if start < 0:
            n += 1
            continue
        if line.startswith("///", start):
            marker = re.match(r"///(<|@\{|@\})?", line[start:]).group(0)
            if marker != "///" or line[:start].strip():
                flush()  # a trailing comment, or a group marker, stands alone
            block.append((n, start + len(marker), len(line)))
            if marker != "///" or line[:start].strip():
                flush()
            n += 1
            continue
        # /** ... */, possibly over several lines; each line's " * " decoration stays as it is
        pos = start + 3
        while True:
            line = lines[n]
            end = line.find("*/", pos)
            stop = len(line) if end < 0 else end
            lead = re.match(r"[ \t]*\*?(?!/)", line[pos:stop]).end() if pos == 0 else 0
            block.append((n, pos + lead, stop))
            if end >= 0 or n + 1 == len(lines):
                break
            n, pos = n + 1, 0
        flush()
        n += 1
    flush()
    return out


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as header:
        lines = header.read().split("\n")
    sys.stdout.write("\n".join(filter_header(lines)))
