"""Builds and installs the Python package fsb: `pip install --no-build-isolation .`

scikit-build runs the project's CMake build with the tests and benchmarks
off; the compiled module fsb._fsb is installed into the package beside its
Python files (python/package/fsb). What the build installs into bin (the
programs of the table and the tool fsb) goes into the environment's bin, and
the report is the command fsb-report."""

import pathlib
import re

from skbuild import setup

ROOT = pathlib.Path(__file__).resolve().parent
# The version is the project's, as CMakeLists.txt declares it.
VERSION = re.search(r"project\(\w+ VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)

setup(
    name="fsb",
    version=VERSION,
    description="The permutation flow shop with blocking, total flowtime: instances, evaluation, schedules "
    "and the searches varnel, tosken and ig",
    packages=["fsb", "fsb.report"],
    package_dir={"": "python/package"},
    package_data={"fsb": ["_fsb.pyi", "py.typed"]},
    python_requires=">=3.9",
    install_requires=["numpy", "pandas", "matplotlib", "scipy", "tqdm"],
    entry_points={"console_scripts": ["fsb-report = fsb.report.command:fsb_report"]},
    cmake_args=["-DFSB_TESTS=OFF", "-DFSB_BENCHMARKS=OFF", "-DCMAKE_BUILD_TYPE=Release"],
)
