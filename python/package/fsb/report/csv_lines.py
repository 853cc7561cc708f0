"""Reading one CSV file of the programs into header and numbered rows, with FILE:LINE errors.

The programs write plain comma-separated fields, never quoted (the permutation separates its job
indices by spaces), so a row is split at every comma."""

from __future__ import annotations

import math
import re
from typing import Dict, List, NoReturn, Optional, Sequence, Tuple

from .report_error import ReportError

_INTEGER = re.compile(r"-?[0-9]+")
_PROGRAM = re.compile(r"[a-z][a-z0-9_]*")
_DECIMAL = re.compile(r"[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?")


def read_csv_lines(
    path: str, warnings: List[str], headers: Sequence[str] = ()
) -> Tuple[str, str, List[Tuple[int, str, List[str]]]]:
    """Returns (header, FILE:LINE of the header, [(line_number, header of the row, fields)]); blank lines are
    skipped. A later line that is one of headers (files joined with their headers) names the columns of the
    rows after it. A last line without its line break was cut short while it was written (a crash, a full
    disk): it is skipped, with a warning appended to warnings, as the programs skip it."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except FileNotFoundError:
        raise ReportError(f"{path}: no such file") from None
    except OSError as error:
        raise ReportError(f"{path}: cannot read: {error.strerror or error}") from None
    # Bytes that are not UTF-8 (an instance name in a file written before the programs made names UTF-8
    # text) read as the programs now write them, \xNN.
    text = data.decode("utf-8-sig", errors="backslashreplace")
    lines = [(number, line.rstrip("\r")) for number, line in enumerate(text.split("\n"), start=1)]
    if text and not text.endswith("\n") and len([line for _, line in lines if line.strip()]) > 1:
        warnings.append(f"{path}:{len(lines)}: the last row has no line break (a write cut short); skipped")
        lines.pop()
    lines = [(number, line) for number, line in lines if line.strip()]
    if not lines:
        raise ReportError(f"{path}:1: empty file, expected a header line")
    header_number, header = lines[0]
    rows: List[Tuple[int, str, List[str]]] = []
    names = header
    for number, line in lines[1:]:
        if line in headers:
            names = line
        else:
            rows.append((number, names, line.split(",")))
    return header, f"{path}:{header_number}", rows


class FieldReader:
    """Parses the fields of one row by name; every failure names the file, line and field."""

    def __init__(self, path: str, line: int, names: Sequence[str], fields: Sequence[str]) -> None:
        self.where = f"{path}:{line}"
        if len(fields) != len(names):
            self.fail(f"expected {len(names)} fields, found {len(fields)}")
        self.values: Dict[str, str] = dict(zip(names, fields))

    def fail(self, what: str) -> NoReturn:
        raise ReportError(f"{self.where}: {what}")

    def _bad(self, name: str, expected: str) -> NoReturn:
        value = self.values[name]
        shown = value if len(value) <= 40 else value[:37] + "..."
        self.fail(f"{name} is not {expected}: '{shown}'")

    def text(self, name: str) -> str:
        value = self.values[name]
        if not value.strip():
            self._bad(name, "a name")
        return value

    def program(self, name: str) -> str:
        """A program's name as the programs write it: lower-case letters, digits and '_', from a letter."""
        value = self.values[name]
        if not _PROGRAM.fullmatch(value):
            self._bad(name, "a program name")
        return value

    def choice(self, name: str, allowed: Sequence[str]) -> str:
        value = self.values[name]
        if value not in allowed:
            self._bad(name, " or ".join(allowed))
        return value

    def integer(self, name: str, minimum: int, optional: bool = False) -> Optional[int]:
        value = self.values[name]
        if optional and value == "":
            return None
        if not _INTEGER.fullmatch(value) or int(value) < minimum:
            self._bad(name, f"an integer of at least {minimum}" + (" or empty" if optional else ""))
        return int(value)

    def number(self, name: str, minimum: float, strictly: bool = False, optional: bool = False) -> Optional[float]:
        value = self.values[name]
        if optional and value == "":
            return None
        parsed = float(value) if _DECIMAL.fullmatch(value) else math.nan
        if not math.isfinite(parsed) or parsed < minimum or (strictly and parsed == minimum):
            bound = f"above {minimum:g}" if strictly else f"at least {minimum:g}"
            self._bad(name, "a number " + bound + (" or empty" if optional else ""))
        return parsed
