"""Markdown, LaTeX (booktabs) and HTML renderings of a Table."""

from __future__ import annotations

import html
from typing import List, Optional, Sequence, Union

from .table_model import Column, Details, Num, Table, Text

Cell = Optional[Union[Num, Text, Details]]  # None: a value that does not exist

MARK = "\u2020"
MISSING = "\u2014"
NUMERIC = ' class="num"'  # the attribute of a numeric column's cells


def _text_columns(table: Table) -> List[int]:
    return [index for index, column in enumerate(table.columns) if not column.html_only]


def _plain(cell: Optional[Union[Num, Text]]) -> str:
    if cell is None:
        return MISSING
    if isinstance(cell, Num):
        return cell.plain()
    return cell.text + (MARK if cell.marked else "")


def _markdown_cell(cell: Optional[Union[Num, Text]]) -> str:
    text = markdown_escape(_plain(cell))
    return f"**{text}**" if isinstance(cell, Num) and cell.bold else text


def markdown_escape(text: str) -> str:
    # Instance names are free text: an underscore or star must not start emphasis, a bar not end a cell.
    return "".join("\\" + char if char in "\\`*_[]<>|" else char for char in text)


def markdown(tables: Sequence[Table], title: str) -> str:
    out = [f"# {title}", ""]
    for table in tables:
        out += [f"## {table.title}", ""]
        if not table.rows:
            out += [markdown_escape(table.empty), ""]
            continue
        keep = _text_columns(table)
        out.append("| " + " | ".join(markdown_escape(table.columns[i].name) for i in keep) + " |")
        out.append("|" + "|".join(" ---: " if table.columns[i].numeric else " :--- " for i in keep) + "|")
        for row in table.rows:
            out.append("| " + " | ".join(_markdown_cell(row[i]) for i in keep) + " |")
        out.append("")
        for note in table.notes:
            out += [markdown_escape((MARK + " " if note.marked else "") + note.text), ""]
    return "\n".join(out)


_LATEX_ESCAPES = {
    "\\": r"\textbackslash{}",
    "&": r"\&",
    "%": r"\%",
    "$": r"\$",
    "#": r"\#",
    "_": r"\_",
    "{": r"\{",
    "}": r"\}",
    "~": r"\textasciitilde{}",
    "^": r"\textasciicircum{}",
    "\u2212": "$-$",
    "\u2013": "--",
    MISSING: "---",
    MARK: r"\textsuperscript{\dag}",
}


def latex_escape(text: str) -> str:
    return "".join(_LATEX_ESCAPES.get(char, char) for char in text)


def _latex_cell(cell: Optional[Union[Num, Text]]) -> str:
    if cell is None:
        return "---"
    if isinstance(cell, Num):
        text = cell.plain()
        text = "$-$" + text[1:] if text.startswith("-") else text
        return rf"\textbf{{{text}}}" if cell.bold else text
    return latex_escape(cell.text) + (r"\textsuperscript{\dag}" if cell.marked else "")


def latex(tables: Sequence[Table], title: str) -> str:
    out = [f"% {latex_escape(title)}", "% Needs \\usepackage{booktabs}.", ""]
    for table in tables:
        if not table.rows:
            out += [f"% {latex_escape(table.title)}", latex_escape(table.empty), ""]
            continue
        keep = _text_columns(table)
        alignment = "".join("r" if table.columns[i].numeric else "l" for i in keep)
        out += [
            r"\begin{table}[htbp]",
            r"\centering",
            rf"\caption{{{latex_escape(table.title)}}}",
            rf"\label{{tab:{table.key}}}",
            rf"\begin{{tabular}}{{{alignment}}}",
            r"\toprule",
            " & ".join(latex_escape(table.columns[i].name) for i in keep) + r" \\",
            r"\midrule",
        ]
        out += [" & ".join(_latex_cell(row[i]) for i in keep) + r" \\" for row in table.rows]
        out += [r"\bottomrule", r"\end{tabular}"]
        for note in table.notes:
            mark = r"\textsuperscript{\dag}~" if note.marked else ""
            out += [r"\par\smallskip\footnotesize " + mark + latex_escape(note.text)]
        out += [r"\end{table}", ""]
    return "\n".join(out)


def _html_cell(cell: Cell, column: Column) -> str:
    attributes = NUMERIC if column.numeric else ""
    if cell is None:
        return f"<td{attributes}>&mdash;</td>"
    if isinstance(cell, Num):
        text = html.escape(cell.plain())
        return f"<td{attributes}><strong>{text}</strong></td>" if cell.bold else f"<td{attributes}>{text}</td>"
    if isinstance(cell, Details):
        return (
            f"<td><details><summary>{html.escape(cell.summary)}</summary>"
            f"<code>{html.escape(cell.body)}</code></details></td>"
        )
    mark = '<sup class="mark" title="vs best found">&dagger;</sup>' if cell.marked else ""
    return f"<td{attributes}>{html.escape(cell.text)}{mark}</td>"


def html_table(table: Table) -> str:
    if not table.rows:
        return f'<p class="empty" id="{table.key}">{html.escape(table.empty)}</p>'
    out = [f'<table id="{table.key}">', "<thead><tr>"]
    out += [f"<th{NUMERIC if column.numeric else ''}>{html.escape(column.name)}</th>" for column in table.columns]
    out += ["</tr></thead>", "<tbody>"]
    for row in table.rows:
        out.append("<tr>" + "".join(_html_cell(cell, column) for cell, column in zip(row, table.columns)) + "</tr>")
    out += ["</tbody>", "</table>"]
    for note in table.notes:
        mark = "<sup>&dagger;</sup> " if note.marked else ""
        out.append(f'<p class="note">{mark}{html.escape(note.text)}</p>')
    return "\n".join(out)
