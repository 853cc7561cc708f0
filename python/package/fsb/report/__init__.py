"""The report on the programs' results and traces: one self-contained HTML page and the tables as
Markdown and LaTeX, per group of instances and program (``fsb-report --help``).

It reads only the CSV files the programs write and needs none of the compiled module, so
report/report.py runs it from a checkout that has not been built.

Examples
--------
>>> import fsb.report
>>> fsb.report.main(["--output-dir", "out"], prog="fsb-report")  # the reason on stderr
2
"""

from .command import main

__all__ = ["main"]
