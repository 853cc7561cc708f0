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
    _package = types.ModuleType("fsb", "The checkout's package directory, for its report only.")
    _package.__path__ = [str(PACKAGE)]
    sys.modules["fsb"] = _package

from fsb.report import main  # noqa: E402  (after fsb names the checkout)

if __name__ == "__main__":
    sys.exit(main())
