"""Makes docs/report.png, the picture of the top README: the top of the report page of real runs of
four settings (tosken's defaults and a tuned setting, varnel, ig on the 30 instances of the 20-job
groups, with traces), rendered by headless Chromium. Rerun it after a change to the report:

    /usr/bin/python3 docs/make_report_png.py [BUILD_DIR]     (default build; needs chromium)
"""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "report", "browser_tests"))

from headless_browser import HeadlessChromium  # noqa: E402
from real_runs import report_arguments, run_settings  # noqa: E402

WIDTH, HEIGHT = 1200, 1700


def main():
    programs = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    with tempfile.TemporaryDirectory() as directory:
        # The inputs line of the page names the files: short names, relative to the run's directory.
        results, traces = run_settings(directory, programs)
        arguments = report_arguments([os.path.basename(p) for p in results], [os.path.basename(p) for p in traces])
        report = os.path.join(ROOT, "report", "report.py")
        # The build's module, with which the report recomputes every row's flowtime.
        search_path = os.pathsep.join(filter(None, [os.path.join(programs, "python"), os.environ.get("PYTHONPATH")]))
        subprocess.run(
            [sys.executable, report, *arguments, "--output-dir", "out"],
            cwd=directory,
            check=True,
            env=dict(os.environ, PYTHONPATH=search_path),
        )
        with HeadlessChromium() as browser:
            page = browser.open(os.path.join(directory, "out", "report.html"), width=WIDTH, height=HEIGHT)
            png = page.screenshot({"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT})
    path = os.path.join(ROOT, "docs", "report.png")
    with open(path, "wb") as stream:
        stream.write(png)
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
