"""The chart `fsb gantt` writes for a 20 x 5 benchmark instance, opened as a person would open it:
every bar drawn inside the drawing, no browser error, not blank. Runs when FSB_FSB_PROGRAM names the
built fsb (CTest sets it)."""

import os
import subprocess

import pytest

from drawing_checks import assert_svg_file_drawn

FSB = os.environ.get("FSB_FSB_PROGRAM")


@pytest.mark.skipif(not FSB, reason="FSB_FSB_PROGRAM (fsb's path) not set")
def test_the_chart_of_fsb_gantt_is_drawn(browser, tmp_path):
    path = str(tmp_path / "ta007.svg")
    sequence = " ".join(str(job) for job in reversed(range(20)))
    subprocess.run([FSB, "gantt", "--instances", "6", "--permutation", sequence, "--svg", path], check=True)
    page = assert_svg_file_drawn(browser, path, "g[data-job] rect")
    groups = page.evaluate(
        "() => Array.from(document.querySelectorAll('g[data-job]'), "
        "(group) => [group.dataset.job, group.dataset.machine, group.querySelectorAll('rect').length])"
    )
    # One group per operation, each with its processing bar (benchmark times are never 0).
    assert sorted((int(job), int(machine)) for job, machine, _ in groups) == [
        (job, machine) for job in range(20) for machine in range(5)
    ]
    assert min(rects for _, _, rects in groups) >= 1
