"""The README's example, python/example.py, runs as printed there."""

import os
import pathlib
import subprocess
import sys

import pytest

import fsb
from shop_files import FILE_TIMES, write_taillard

EXAMPLE = os.environ.get("FSB_EXAMPLE", str(pathlib.Path(__file__).resolve().parents[1] / "example.py"))


def test_the_readme_shows_the_example_as_it_is():
    readme = pathlib.Path(EXAMPLE).resolve().parents[1] / "README.md"
    if not readme.exists():
        pytest.skip("no source tree beside the example")
    assert "```python\n" + pathlib.Path(EXAMPLE).read_text() + "```" in readme.read_text()


def test_the_readme_example(tmp_path):
    path = tmp_path / "shop.txt"
    write_taillard(path, FILE_TIMES)
    # The example imports the very package under test, wherever it was found.
    package_parent = str(pathlib.Path(fsb.__file__).resolve().parents[1])
    search_path = os.pathsep.join(filter(None, [package_parent, os.environ.get("PYTHONPATH")]))
    environment = dict(os.environ, MPLBACKEND="Agg", PYTHONPATH=search_path)
    shown = subprocess.run(
        [sys.executable, EXAMPLE, str(path)], cwd=tmp_path, env=environment, check=True, capture_output=True, text=True
    ).stdout
    instance = fsb.Instance.read_one(str(path))
    assert shown.splitlines() == [
        f"{program} {fsb.solve(instance, program, iterations=20).flowtime}"
        for program in [entry.name for entry in fsb.programs()]
    ]
    assert (tmp_path / "schedule.png").stat().st_size > 0
