#!/usr/bin/python3
"""Runs the report (the package's fsb.report) from this checkout, built or not: see --help.

The report needs none of the compiled part of fsb, which an unbuilt checkout lacks, so the
package's own __init__ is not run: fsb stands for the checkout's package directory alone, and
fsb.report is imported from there.
"""

import pathlib
import sys
import types

PACKAGE = pathlib.Path(__file__).resolve().parent.parent / "python" / "package" / "fsb"

if "fsb" not in sys.modules:
    # The checkout's modules first; then a built package's directory where sys.path has one
    # (PYTHONPATH=BUILD/python), for its compiled fsb._fsb, which the report recomputes flowtimes with.
    _package = types.ModuleType("fsb", "The checkout's package directory, for its report only.")
    _package.__path__ = [str(PACKAGE)] + [
        str(pathlib.Path(entry, "fsb"))
        for entry in sys.path
        if entry and pathlib.Path(entry, "fsb", "_fsb.pyi").is_file()
    ]
    sys.modules["fsb"] = _package

from fsb.report import main  # noqa: E402  (after fsb names the checkout)

if __name__ == "__main__":
    sys.exit(main())
