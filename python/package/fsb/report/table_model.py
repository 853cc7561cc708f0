"""Tables as data, so the page, the Markdown and the LaTeX file show the same cells."""

from __future__ import annotations

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Num:
    value: float
    digits: int
    bold: bool = False  # the best of its row

    def plain(self) -> str:
        text = f"{self.value:.{self.digits}f}"
        # A mean of -0.0001 must not read "-0.000": a sign on a zero suggests a difference that is not there.
        return text.lstrip("-") if float(text) == 0 else text


@dataclass(frozen=True)
class Text:
    text: str
    marked: bool = False  # carries the "vs best found" mark


@dataclass(frozen=True)
class Details:
    """A cell that folds out on the page (a long job sequence); the text formats leave it out."""

    summary: str
    body: str


@dataclass(frozen=True)
class Column:
    name: str
    numeric: bool = False
    html_only: bool = False


@dataclass(frozen=True)
class Table:
    key: str
    title: str
    columns: tuple
    rows: tuple  # of tuples of cells: Num, Text, Details, or None for a value that does not exist
    notes: tuple = field(default_factory=tuple)  # of Text; a marked note explains the mark
    empty: str = ""  # said in place of the table when it has no rows
