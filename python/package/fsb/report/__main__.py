"""python -m fsb.report: the report's command line."""

import sys

from .command import main

sys.exit(main(prog="python -m fsb.report"))
