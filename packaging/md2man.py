#!/usr/bin/env python3
"""Turns a page of docs/ (Markdown) into a manual page, so that the manual
and the documentation are one text. Only the Markdown the docs use is read:
headings, paragraphs, lists, fenced and indented code, pipe tables, `code`,
**bold**, *emphasis* and links.

    md2man.py --name sorvane-scan --version 1.0 --date 2026-12-13 --output sorvane-scan.1 \
        docs/scan-protocol.md [--append README.md "Installation folder and settings"] \
        [--see-also "sorvane-tool(1)"] [--from-section "The program: sorvane" --what "the station"]

The page's title "# name: what it is" gives NAME (without a ": what", the
first sentence of the first paragraph does); ## headings are sections, ###
sub-sections; --from-section takes one ## section of a file as the page.
Paths of the build tree are written as the installed ones."""

import argparse
import re
import sys

# A page of docs/ speaks of the programs in a build folder and of the
# schema in the checkout; the installed package has them elsewhere.
INSTALLED_PATHS = [
    (re.compile(r"(?<![\w/.])build/app/"), ""),
    (re.compile(r"(?<![\w/.])schema/"), "/usr/share/sorvane/schema/"),
]


# Links between the pages become references to the manual pages.
MANUAL_PAGES = {"scan-protocol.md": "sorvane-scan(1)", "sorvane-tool.md": "sorvane-tool(1)",
                "sorvane-demo.md": "sorvane-demo(1)"}


def installed(text):
    for pattern, replacement in INSTALLED_PATHS:
        text = pattern.sub(replacement, text)
    return text


def escape(text):
    return text.replace("\\", "\\e")


def inline(text):
    """Markdown inline markup to troff fonts, escaped."""
    out = []
    pos = 0
    # code spans first: nothing inside them is markup
    for m in re.finditer(r"`([^`]+)`", text):
        out.append(plain(text[pos:m.start()]))
        out.append("\\fB" + escape(m.group(1)).replace("-", "\\-") + "\\fR")
        pos = m.end()
    out.append(plain(text[pos:]))
    return "".join(out)


def reference(page):
    """"name(section)" as a manual page names another."""
    name, section = re.match(r"\s*([^(\s]+)\((\w+)\)", page).groups()
    return "\\fB%s\\fR(%s)" % (name.replace("-", "\\-"), section)


def plain(text):
    text = escape(text)
    text = re.sub(r"<(https?://[^>]+)>", r"\1", text)
    text = re.sub(r"\[([^\]]+)\]\((https?://[^)]+)\)", r"\1 <\2>", text)
    text = re.sub(r"\[[^\]]+\]\((?:docs/)?(%s)\)" % "|".join(map(re.escape, MANUAL_PAGES)),
                  lambda m: reference(MANUAL_PAGES[m.group(1)]), text)
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", text)
    text = re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\\fI\1\\fR", text)
    return text


def line_start(text):
    """A troff text line must not start with a control character."""
    return "\\&" + text if text[:1] in (".", "'") else text


def section_of(lines, title):
    """The lines of the ## section `title` (up to the next ## heading)."""
    start = None
    for i, line in enumerate(lines):
        if start is None and line.strip() == "## " + title:
            start = i
        elif start is not None and line.startswith("## "):
            return lines[start:i]
    if start is None:
        sys.exit("md2man: no section '## %s'" % title)
    return lines[start:]


class Writer:
    def __init__(self):
        self.out = []

    def text(self, text):
        self.out.append(line_start(inline(text)))

    def request(self, request):
        self.out.append(request)


def split_cells(row):
    row = row.strip().strip("|")
    cells = re.split(r"(?<!\\)\|", row)
    return [c.strip().replace("\\|", "|") for c in cells]


def render(lines, w):
    i = 0
    n = len(lines)
    while i < n:
        line = lines[i].rstrip("\n")
        stripped = line.strip()
        if not stripped:
            i += 1
            continue
        if stripped.startswith("```"):
            fence = stripped[:3]
            i += 1
            w.request(".PP")
            w.request(".RS 4")
            w.request(".nf")
            while i < n and not lines[i].strip().startswith(fence):
                w.out.append(line_start(escape(lines[i].rstrip("\n")).replace("-", "\\-")))
                i += 1
            w.request(".fi")
            w.request(".RE")
            i += 1
            continue
        if line.startswith("    ") and not re.match(r"\s*([-*]|\d+\.)\s", line):
            w.request(".PP")
            w.request(".RS 4")
            w.request(".nf")
            while i < n and (lines[i].startswith("    ") or not lines[i].strip()):
                if lines[i].strip():
                    w.out.append(line_start(escape(lines[i].rstrip("\n")[4:])))
                i += 1
            w.request(".fi")
            w.request(".RE")
            continue
        heading = re.match(r"(#{2,4})\s+(.*)", stripped)
        if heading:
            level = len(heading.group(1))
            title = heading.group(2)
            if level == 2:
                w.request('.SH "%s"' % re.sub(r"[`*]", "", title).upper().replace('"', "'"))
            else:
                w.request('.SS "%s"' % re.sub(r"[`*]", "", title).replace('"', "'"))
            i += 1
            continue
        if stripped.startswith("|"):
            rows = []
            while i < n and lines[i].strip().startswith("|"):
                rows.append(split_cells(lines[i]))
                i += 1
            # the first row names the columns, the second is the rule
            body = [r for r in rows[2:] if r]
            for cells in body:
                w.request(".TP")
                w.text(cells[0])
                w.text(" \u2014 ".join(c for c in cells[1:] if c))
            continue
        item = re.match(r"(\s*)([-*]|\d+\.)\s+(.*)", line)
        if item:
            depth = len(item.group(1)) // 2
            marker = "\\(bu" if item.group(2) in "-*" else item.group(2)
            text = [item.group(3)]
            indent = len(item.group(1)) + len(item.group(2)) + 1
            i += 1
            while i < n and lines[i].strip() and not re.match(r"\s*([-*]|\d+\.)\s", lines[i]) \
                    and not lines[i].strip().startswith(("|", "```", "#")) \
                    and len(lines[i]) - len(lines[i].lstrip()) >= min(indent, 2):
                text.append(lines[i].strip())
                i += 1
            if depth:
                w.request(".RS %d" % (4 * depth))
            w.request(".IP %s 4" % marker)
            w.text(" ".join(text))
            if depth:
                w.request(".RE")
            continue
        paragraph = [stripped]
        i += 1
        while i < n and lines[i].strip() and not re.match(r"\s*(#|```|\||[-*]\s|\d+\.\s)", lines[i]) \
                and not lines[i].startswith("    "):
            paragraph.append(lines[i].strip())
            i += 1
        w.request(".PP")
        w.text(" ".join(paragraph))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", required=True)
    parser.add_argument("--section", default="1")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--append", nargs=2, action="append", default=[], metavar=("FILE", "SECTION"))
    parser.add_argument("--see-also", default="")
    parser.add_argument("--from-section", metavar="TITLE",
                        help="the page is this ## section of the file; --what then says what the program is")
    parser.add_argument("--what")
    parser.add_argument("page")
    args = parser.parse_args()

    with open(args.page, encoding="utf-8") as f:
        lines = [installed(l) for l in f.read().split("\n")]
    if args.from_section:
        if not args.what:
            sys.exit("md2man: --from-section needs --what")
        lines = ["# " + args.name] + section_of(lines, args.from_section)[1:]
    if not lines or not lines[0].startswith("# "):
        sys.exit("md2man: %s does not start with a '# ' title" % args.page)
    title = lines[0][2:].strip()
    body = lines[1:]
    if args.what:
        what = args.what
    elif ":" in title:
        what = title.split(":", 1)[1].strip()
    else:
        first = " ".join(l.strip() for l in body if l.strip() and not l.startswith(("#", "`", "|", "-")))
        what = re.split(r"(?<=\.)\s", first, maxsplit=1)[0].rstrip(".")
        what = what[:1].lower() + what[1:]

    w = Writer()
    w.request('.TH "%s" "%s" "%s" "Sorvane %s" "Sorvane"' % (args.name.upper(), args.section, args.date,
                                                             args.version))
    w.request(".SH NAME")
    w.out.append("%s \\- %s" % (escape(args.name).replace("-", "\\-"), inline(what)))
    w.request(".SH DESCRIPTION")
    render(body, w)
    for path, section in args.append:
        with open(path, encoding="utf-8") as f:
            render([installed(l) for l in section_of(f.read().split("\n"), section)], w)
    if args.see_also:
        w.request('.SH "SEE ALSO"')
        w.out.append(", ".join(reference(page) for page in args.see_also.split(",")))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(w.out) + "\n")


if __name__ == "__main__":
    main()
