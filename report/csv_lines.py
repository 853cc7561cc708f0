"""Reading one CSV file of the programs into header and numbered rows, with FILE:LINE errors.

The programs write plain comma-separated fields, never quoted (the permutation separates its job
indices by spaces), so a row is split at every comma."""

import math
import re

from report_error import ReportError

_INTEGER = re.compile(r"-?[0-9]+")
_PROGRAM = re.compile(r"[a-z][a-z0-9_]*")
_DECIMAL = re.compile(r"[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?")


def read_csv_lines(path, warnings, headers=()):
    """Returns (header, FILE:LINE of the header, [(line_number, header of the row, fields)]); blank lines are
    skipped. A later line that is one of headers (files joined with their headers) names the columns of the
    rows after it. A last line without its line break was cut short while it was written (a crash, a full
    disk): it is skipped, with a warning appended to warnings, as the programs skip it."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except FileNotFoundError:
        raise ReportError("%s: no such file" % path) from None
    except OSError as error:
        raise ReportError("%s: cannot read: %s" % (path, error.strerror or error)) from None
    try:
        text = data.decode("utf-8-sig")
    except UnicodeDecodeError as error:
        line = data[: error.start].count(b"\n") + 1
        raise ReportError("%s:%d: not UTF-8 text" % (path, line)) from None
    lines = [(number, line.rstrip("\r")) for number, line in enumerate(text.split("\n"), start=1)]
    if text and not text.endswith("\n") and len([line for _, line in lines if line.strip()]) > 1:
        warnings.append("%s:%d: the last row has no line break (a write cut short); skipped" % (path, len(lines)))
        lines.pop()
    lines = [(number, line) for number, line in lines if line.strip()]
    if not lines:
        raise ReportError("%s:1: empty file, expected a header line" % path)
    header_number, header = lines[0]
    rows = []
    names = header
    for number, line in lines[1:]:
        if line in headers:
            names = line
        else:
            rows.append((number, names, line.split(",")))
    return header, "%s:%d" % (path, header_number), rows


class FieldReader:
    """Parses the fields of one row by name; every failure names the file, line and field."""

    def __init__(self, path, line, names, fields):
        self.where = "%s:%d" % (path, line)
        if len(fields) != len(names):
            self.fail("expected %d fields, found %d" % (len(names), len(fields)))
        self.values = dict(zip(names, fields))

    def fail(self, what):
        raise ReportError("%s: %s" % (self.where, what))

    def _bad(self, name, expected):
        value = self.values[name]
        shown = value if len(value) <= 40 else value[:37] + "..."
        self.fail("%s is not %s: '%s'" % (name, expected, shown))

    def text(self, name):
        value = self.values[name]
        if not value.strip():
            self._bad(name, "a name")
        return value

    def program(self, name):
        """A program's name as the programs write it: lower-case letters, digits and '_', from a letter."""
        value = self.values[name]
        if not _PROGRAM.fullmatch(value):
            self._bad(name, "a program name")
        return value

    def choice(self, name, allowed):
        value = self.values[name]
        if value not in allowed:
            self._bad(name, " or ".join(allowed))
        return value

    def integer(self, name, minimum, optional=False):
        value = self.values[name]
        if optional and value == "":
            return None
        if not _INTEGER.fullmatch(value) or int(value) < minimum:
            self._bad(name, "an integer of at least %d" % minimum + (" or empty" if optional else ""))
        return int(value)

    def number(self, name, minimum, strictly=False, optional=False):
        value = self.values[name]
        if optional and value == "":
            return None
        parsed = float(value) if _DECIMAL.fullmatch(value) else math.nan
        if not math.isfinite(parsed) or parsed < minimum or (strictly and parsed == minimum):
            bound = ("above %g" if strictly else "at least %g") % minimum
            self._bad(name, "a number " + bound + (" or empty" if optional else ""))
        return parsed
