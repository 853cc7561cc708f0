"""Real runs of four settings, as a user comparing a tuning with the defaults and the other programs
makes them: tosken with its defaults, tosken with a setting tuning/tune.sh printed, varnel and ig,
each on the 30 benchmark instances of the three 20-job groups with traces. With an iteration budget
the rows are the same on every machine (but their times)."""

import os
import subprocess
import sys

# What tuning/tune.sh tosken printed for a budget of 180 runs of 0.01 s on 20 x 5 instances.
TUNED = (
    "--greedy-weight",
    "0.4531",
    "--temperature-factor",
    "1.0009",
    "--largest-block",
    "6",
    "--trial-fraction",
    "0.5343",
)
SETTINGS = (("tosken", "defaults", ()), ("tosken", "tuned", TUNED), ("varnel", "varnel", ()), ("ig", "ig", ()))
# The report's names for the two settings of tosken; varnel and ig keep theirs.
LABELS = ("tosken;largest-block=16=tosken (defaults)", "tosken;largest-block=6=tosken (tuned)")
INSTANCES = "0-29"


def program_directory():
    """The directory of the built programs: that of FSB_FSB_PROGRAM (as CTest sets it), else build/."""
    if os.environ.get("FSB_FSB_PROGRAM"):
        return os.path.dirname(os.environ["FSB_FSB_PROGRAM"])
    return os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "build")


def run_settings(directory, programs=None, iterations=40, replications=5):
    """Runs every setting into directory; returns (results files, trace files), one each per setting."""
    programs = programs or program_directory()
    results, traces = [], []
    for program, name, options in SETTINGS:
        results.append(os.path.join(directory, f"{name}.csv"))
        traces.append(os.path.join(directory, f"{name}-trace.csv"))
        for path in (results[-1], traces[-1]):
            if os.path.exists(path):
                os.remove(path)
        command = [os.path.join(programs, program), "--instances", INSTANCES, "--replications", str(replications)]
        command += ["--iterations", str(iterations), "--jobs", str(os.cpu_count() or 1), *options]
        command += ["--results", results[-1], "--trace", traces[-1], "--output-dir", os.path.join(directory, name)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return results, traces


def report_arguments(results, traces):
    """The report's arguments for these runs (without --output-dir)."""
    return [*results, "--traces", *traces] + [word for label in LABELS for word in ("--label", label)]


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: real_runs.py DIRECTORY (runs the four settings into it; prints the report's arguments)")
    os.makedirs(sys.argv[1], exist_ok=True)
    print(" ".join(report_arguments(*run_settings(sys.argv[1]))))
