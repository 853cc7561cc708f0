"""Markdown, LaTeX (booktabs) and HTML renderings of a Table."""

import html

from .table_model import Details, Num

MARK = "\u2020"
MISSING = "\u2014"


def _text_columns(table):
    return [index for index, column in enumerate(table.columns) if not column.html_only]


def _plain(cell):
    if cell is None:
        return MISSING
    if isinstance(cell, Num):
        return cell.plain()
    return cell.text + (MARK if cell.marked else "")


def markdown_escape(text):
    # Instance names are free text: an underscore or star must not start emphasis, a bar not end a cell.
    return "".join("\\" + char if char in "\\`*_[]<>|" else char for char in text)


def markdown(tables, title):
    out = ["# %s" % title, ""]
    for table in tables:
        out += ["## %s" % table.title, ""]
        if not table.rows:
            out += [markdown_escape(table.empty), ""]
            continue
        keep = _text_columns(table)
        out.append("| " + " | ".join(markdown_escape(table.columns[i].name) for i in keep) + " |")
        out.append("|" + "|".join(" ---: " if table.columns[i].numeric else " :--- " for i in keep) + "|")
        for row in table.rows:
            out.append("| " + " | ".join(markdown_escape(_plain(row[i])) for i in keep) + " |")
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


def latex_escape(text):
    return "".join(_LATEX_ESCAPES.get(char, char) for char in text)


def _latex_cell(cell):
    if cell is None:
        return "---"
    if isinstance(cell, Num):
        text = cell.plain()
        return "$-$" + text[1:] if text.startswith("-") else text
    return latex_escape(cell.text) + (r"\textsuperscript{\dag}" if cell.marked else "")


def latex(tables, title):
    out = ["%% %s" % latex_escape(title), "% Needs \\usepackage{booktabs}.", ""]
    for table in tables:
        if not table.rows:
            out += ["%% %s" % latex_escape(table.title), latex_escape(table.empty), ""]
            continue
        keep = _text_columns(table)
        out += [
            r"\begin{table}[htbp]",
            r"\centering",
            r"\caption{%s}" % latex_escape(table.title),
            r"\label{tab:%s}" % table.key,
            r"\begin{tabular}{%s}" % "".join("r" if table.columns[i].numeric else "l" for i in keep),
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


def _html_cell(cell, column):
    attributes = ' class="num"' if column.numeric else ""
    if cell is None:
        return "<td%s>&mdash;</td>" % attributes
    if isinstance(cell, Num):
        return "<td%s>%s</td>" % (attributes, html.escape(cell.plain()))
    if isinstance(cell, Details):
        return "<td><details><summary>%s</summary><code>%s</code></details></td>" % (
            html.escape(cell.summary),
            html.escape(cell.body),
        )
    mark = '<sup class="mark" title="vs best found">&dagger;</sup>' if cell.marked else ""
    return "<td%s>%s%s</td>" % (attributes, html.escape(cell.text), mark)


def html_table(table):
    if not table.rows:
        return '<p class="empty" id="%s">%s</p>' % (table.key, html.escape(table.empty))
    out = ['<table id="%s">' % table.key, "<thead><tr>"]
    out += [
        "<th%s>%s</th>" % (' class="num"' if column.numeric else "", html.escape(column.name))
        for column in table.columns
    ]
    out += ["</tr></thead>", "<tbody>"]
    for row in table.rows:
        out.append("<tr>" + "".join(_html_cell(cell, column) for cell, column in zip(row, table.columns)) + "</tr>")
    out += ["</tbody>", "</table>"]
    for note in table.notes:
        mark = "<sup>&dagger;</sup> " if note.marked else ""
        out.append('<p class="note">%s%s</p>' % (mark, html.escape(note.text)))
    return "\n".join(out)
