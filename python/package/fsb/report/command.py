"""The report's command line: report on the results (and traces) of the programs' runs, one HTML page
and the tables as Markdown and LaTeX. Run as fsb-report, python -m fsb.report or report/report.py."""

from __future__ import annotations

import argparse
import os
import sys
from typing import List, NoReturn, Optional, Sequence

from .report_error import ReportError

TITLE = "Flow shop with blocking, total flowtime: results"

DESCRIPTION = """\
Reads results files (one CSV row per replication, as written by the programs with
--results, in the current or the older layout without instance_name, clock and check) and,
after --traces, their trace files (as written with --trace), and writes into DIR, replacing
files of these names:
  report.html  one self-contained page: deviation per group and program (average, best and
               worst over all runs, mean time to best), the wide table of average deviation
               per group and setting (the best of each row in bold), with three or more
               settings the Friedman test, Holm-corrected pairwise Wilcoxon tests and
               critical-difference diagrams of the average ranks, the paired comparison of
               every pair of programs in the rows (in the order the files first name them)
               by (instance, seed) with the Wilcoxon signed-rank test, the references improved
               with their sequences, failed result checks, box plots per group and, from the
               traces, anytime curves (median and interquartile band); figures as inline SVG.
  tables.md    the same tables in Markdown.
  tables.tex   the same tables in LaTeX (needs booktabs).
Deviation is (flowtime - reference) * 100 / reference; an instance without a reference is
measured against the best flowtime found for it over all given rows, and its group is marked.
Settings of one program are named by --label, or after the first parameter whose values tell them
apart. Runs whose check failed are listed and left out of everything else. The flowtime of every
other row is recomputed from its permutation where the instance is known (a benchmark instance, or
one of --instance-file), with the evaluation of the Python module fsb (PYTHONPATH=BUILD/python); the
page counts the rows that could not be checked. Zero paired differences are
dropped before the Wilcoxon test; when all are zero the p-value is shown as a dash.
Groups: benchmark instances by id // 10 (ten per group), file instances by consecutive blocks of
one size (jobs x machines). The same inputs give byte-identical files."""

EPILOG = """\
Rejected, with one line on stderr, exit status 2 and no file written: a missing or unreadable
file, a malformed row (reported as FILE:LINE), a row whose flowtime is not that of its
permutation (or whose size or benchmark reference is not its instance's), a repeated (program,
instance, replication) or trace, one instance id with different names, sizes or references, a
--label that fits no setting or several, rows run under different budgets (clock, time factor,
iterations, on one instance or across instances; --allow-mixed-budgets warns instead), runs that lack
replications (each program's instances in replications 0 to R-1; --allow-incomplete warns
instead), and a trace whose replication has no results row or ends at another flowtime. A torn
last row is skipped with a warning. Exit status 0 on success."""


class _Parser(argparse.ArgumentParser):
    def error(self, message: str) -> NoReturn:
        raise ReportError(f"{message} (see --help)")


def _parse(argv: Sequence[str], prog: str) -> argparse.Namespace:
    parser = _Parser(
        prog=prog, description=DESCRIPTION, epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("results", nargs="+", metavar="RESULTS.csv", help="results files")
    parser.add_argument(
        "--traces",
        nargs="+",
        default=[],
        metavar="TRACE.csv",
        help="trace files of the same runs (give them after the results files)",
    )
    parser.add_argument(
        "--instance-file",
        nargs="+",
        default=[],
        metavar="PATH",
        help="the files of the rows' instances that are not benchmark ones, as the programs' --instance-file "
        "takes them (a directory stands for its files but CSV files), so that their rows' flowtimes are "
        "recomputed too (needs the Python module fsb)",
    )
    parser.add_argument("--output-dir", required=True, metavar="DIR", help="where to write; created if missing")
    parser.add_argument(
        "--label",
        action="append",
        default=[],
        metavar="SETTING=NAME",
        help="name a setting in every table and figure: PROGRAM=NAME for a program's only setting, "
        "PROGRAM;parameter=value;...=NAME for the one setting with these values (repeatable; NAME without '=')",
    )
    parser.add_argument(
        "--allow-mixed-budgets",
        action="store_true",
        help="report rows run under different budgets with a warning instead of refusing them",
    )
    parser.add_argument(
        "--allow-incomplete",
        action="store_true",
        help="report runs that lack replications with a warning instead of refusing them",
    )
    return parser.parse_args(argv)


def _write(directory: str, name: str, text: str) -> None:
    with open(os.path.join(directory, name), "w", encoding="utf-8", newline="\n") as stream:
        stream.write(text)


def main(argv: Optional[Sequence[str]] = None, prog: str = "report.py") -> int:
    """Runs the report on the arguments (sys.argv[1:] by default); prog names the command in its
    messages. Returns the exit status: 0, or 2 after one line on stderr."""
    if argv is None:
        argv = sys.argv[1:]
    try:
        options = _parse(argv, prog)
        # Imported here so that --help and argument errors answer without loading matplotlib.
        from .flowtime_check import read_instance_files
        from .html_page import render_page
        from .result_set import load_result_set
        from .setting_tables import all_tables
        from .table_formats import latex, markdown

        warnings: List[str] = []
        try:
            file_instances = read_instance_files(options.instance_file) if options.instance_file else {}
            result = load_result_set(
                options.results,
                options.traces,
                warnings,
                options.allow_mixed_budgets,
                options.allow_incomplete,
                file_instances,
                options.label,
            )
        finally:
            for warning in warnings:
                print(f"{prog}: warning: {warning}", file=sys.stderr)
        tables = all_tables(result)
        inputs = f"{result.row_count} results rows from {', '.join(options.results)}"
        if options.traces:
            inputs += f"; {result.trace_count} replication traces from {', '.join(options.traces)}"
        page = render_page(TITLE, f"{inputs}; {result.flowtime_check.note()}.", tables, result)
        try:
            os.makedirs(options.output_dir, exist_ok=True)
            _write(options.output_dir, "report.html", page)
            _write(options.output_dir, "tables.md", markdown(tables, TITLE))
            _write(options.output_dir, "tables.tex", latex(tables, TITLE))
            written = ", ".join(
                os.path.join(options.output_dir, name) for name in ("report.html", "tables.md", "tables.tex")
            )
            print(f"{prog}: wrote {written}")
        except OSError as error:
            raise ReportError(
                f"{error.filename or options.output_dir}: cannot write: {error.strerror or error}"
            ) from None
    except ReportError as error:
        print(f"{prog}: error: {error}", file=sys.stderr)
        return 2
    return 0


def fsb_report() -> int:
    """The installed command fsb-report (the package's entry point)."""
    return main(prog="fsb-report")
