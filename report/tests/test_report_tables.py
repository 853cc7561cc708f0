"""The numbers of the tables against a direct computation from the rows."""

import random
import re
import statistics

import pytest
import scipy.stats

from conftest import read_page, read_tables, result_row, write_results

LABELS = {0: "20x5", 11: "500x20", 12: "200x5"}


def experiment():
    """Two programs on five instances of three groups. Instance 110 ties everywhere; on 121 the programs tie
    in two of four seeds; both programs reach ta002's best; tb121's best equals its reference; tosken misses
    one replication of instance 1; one varnel run failed its check with a flowtime below every other."""
    draw = random.Random(7)
    rows = []
    for program in ("varnel", "tosken"):
        for instance in (0, 1, 110, 120, 121):
            for replication in range(4):
                if (program, instance, replication) == ("tosken", 1, 3):
                    continue
                reference = 10000 + 100 * instance
                flowtime = {110: reference + 5, 120: reference + draw.randint(1, 60)}.get(
                    instance, reference + draw.randint(-20, 60)
                )
                if (instance == 1 and replication == 0) or (instance, replication) == (120, 2):
                    flowtime = reference - 30 if instance == 1 else reference
                if program == "tosken" and instance == 121 and replication < 2:
                    flowtime = next(
                        row["flowtime"] for row in rows if (row["instance"], row["replication"]) == (121, replication)
                    )
                jobs = 500 if instance == 110 else 20 if instance < 10 else 200
                rows.append(
                    result_row(
                        program,
                        instance,
                        replication,
                        flowtime,
                        time_to_best=draw.uniform(0, 2),
                        permutation=draw.sample(range(jobs), jobs),
                    )
                )
    rows.append(result_row("varnel", 0, 4, 9000, check="fail"))
    return rows


@pytest.fixture
def tables_of_experiment(tmp_path, run_report):
    rows = experiment()
    half = len(rows) // 2
    files = [write_results(tmp_path / "a.csv", rows[:half]), write_results(tmp_path / "b.csv", rows[half:])]
    # Some replications are missing on purpose (tosken's of instance 1, varnel's failed fifth replication
    # has no siblings): reported with a warning.
    status, error, output = run_report(*files, "--allow-incomplete")
    assert status == 0
    assert error.startswith("report.py: warning: incomplete: 5 missing: varnel ta002 replication 4;"), error
    assert "tosken ta002 replication 3" in error
    return rows, read_tables(output), read_page(output)


def passed(rows):
    return [row for row in rows if row["check"] == "pass"]


def close(cell, expected, digits):
    assert abs(float(cell) - expected) <= 0.5 * 10**-digits + 1e-12, (cell, expected)


def test_deviation_per_group_and_program(tables_of_experiment):
    rows, tables, _ = tables_of_experiment
    shown = tables["Deviation per group"]
    assert [(line["Group"], line["Program"]) for line in shown] == [
        (label, program) for label in ("20x5", "500x20", "200x5") for program in ("varnel", "tosken")
    ]
    for line in shown:
        runs = [
            row
            for row in passed(rows)
            if LABELS[row["instance"] // 10] == line["Group"] and row["program"] == line["Program"]
        ]
        deviations = [float(row["rpd"]) for row in runs]
        assert int(line["Runs"]) == len(runs)
        assert int(line["Instances"]) == len({row["instance"] for row in runs})
        close(line["Average %"], statistics.mean(deviations), 3)
        close(line["Best %"], min(deviations), 3)
        close(line["Worst %"], max(deviations), 3)
        close(line["Time to best (s)"], statistics.mean(row["time_to_best_s"] for row in runs), 3)


def test_paired_comparison_against_scipy(tables_of_experiment):
    rows, tables, _ = tables_of_experiment
    shown = {line["Group"]: line for line in tables["Paired comparison, varnel - tosken"]}
    assert list(shown) == ["20x5", "500x20", "200x5"]
    deviation = {(row["program"], row["instance"], row["seed"]): float(row["rpd"]) for row in passed(rows)}
    for label, line in shown.items():
        differences = [
            value - deviation[("tosken", instance, seed)]
            for (program, instance, seed), value in sorted(deviation.items())
            if program == "varnel" and LABELS[instance // 10] == label and ("tosken", instance, seed) in deviation
        ]
        nonzero = [difference for difference in differences if abs(difference) > 1e-12]
        assert int(line["Pairs"]) == len(differences)
        assert int(line["Non-zero"]) == len(nonzero)
        assert int(line["varnel lower"]) == sum(difference < -1e-12 for difference in differences)
        assert int(line["tosken lower"]) == sum(difference > 1e-12 for difference in differences)
        close(line["Mean difference %"], statistics.mean(differences), 4)
        if nonzero:
            expected = scipy.stats.wilcoxon(nonzero).pvalue
            assert abs(float(line["Wilcoxon p"]) - expected) <= max(5e-4, 0.05 * expected)
        else:
            assert line["Wilcoxon p"] == "\u2014"
    assert shown["20x5"]["Pairs"] == "7"  # tosken's missing replication of instance 1 leaves that seed unpaired
    assert shown["500x20"]["Non-zero"] == "0"
    assert shown["200x5"]["Pairs"] == "8" and 0 < int(shown["200x5"]["Non-zero"]) < 8  # zeros among the pairs


def test_improved_references_with_their_sequences(tables_of_experiment):
    rows, tables, page = tables_of_experiment
    expected = []
    for instance in sorted({row["instance"] for row in rows}):
        runs = [row for row in passed(rows) if row["instance"] == instance]
        best = min(row["flowtime"] for row in runs)
        reference = runs[0]["reference"]
        if best < reference:
            programs = [
                program
                for program in ("varnel", "tosken")
                if any(row["program"] == program and row["flowtime"] == best for row in runs)
            ]
            first = next(row for row in runs if row["flowtime"] == best)
            expected.append(
                (runs[0]["instance_name"], str(reference), str(best), ", ".join(programs), first["permutation"])
            )
    assert ("ta002", "10100", "10070", "varnel, tosken") in [entry[:4] for entry in expected]
    assert "tb121" not in [entry[0] for entry in expected]
    shown = tables["References improved"]
    assert [(line["Instance"], line["Reference"], line["New best"], line["Program"]) for line in shown] == [
        entry[:4] for entry in expected
    ]
    for line, entry in zip(shown, expected):
        close(line["Deviation %"], (int(entry[2]) - int(entry[1])) * 100.0 / int(entry[1]), 3)
    # The failed run's 9000 on ta001 is no new best.
    assert "9000" not in [line["New best"] for line in shown]
    page_sequences = re.findall(r"<details><summary>[^<]*</summary><code>([^<]*)</code></details>", page)
    assert page_sequences == [entry[4] for entry in expected]


def test_failed_checks_are_listed_and_left_out(tables_of_experiment):
    rows, tables, _ = tables_of_experiment
    assert [
        (line["Program"], line["Instance"], line["Replication"], line["Flowtime"])
        for line in tables["Failed result checks"]
    ] == [("varnel", "ta001", "4", "9000")]
    assert tables["Failed result checks"][0]["Row"].endswith("b.csv:%d" % (len(rows) - len(rows) // 2 + 1))


def test_instances_without_reference_against_best_found(tmp_path, run_report):
    # Instance 0 has no reference: its baseline is the best flowtime of both programs (tosken's 500).
    rows = [
        result_row("varnel", 0, 0, 510, reference=None, name="own_a", size=(6, 2)),
        result_row("varnel", 0, 1, 520, reference=None, name="own_a", size=(6, 2)),
        result_row("tosken", 0, 0, 500, reference=None, name="own_a", size=(6, 2)),
        result_row("varnel", 1, 0, 1010, reference=1000, name="own_b", size=(6, 2)),
        result_row("tosken", 1, 0, 990, reference=1000, name="own_b", size=(6, 2)),
    ]
    status, _, output = run_report(write_results(tmp_path / "r.csv", rows), "--allow-incomplete")
    assert status == 0
    tables = read_tables(output)
    varnel, tosken = tables["Deviation per group"]
    assert varnel["Group"] == "6x2\u2020" and tosken["Group"] == "6x2\u2020"
    close(varnel["Average %"], (2.0 + 4.0 + 1.0) / 3, 3)
    close(varnel["Best %"], 1.0, 3)
    close(tosken["Best %"], -1.0, 3)
    paired = tables["Paired comparison, varnel - tosken"][0]
    assert (paired["Group"], paired["Pairs"]) == ("6x2\u2020", "2")
    close(paired["Mean difference %"], (2.0 + 2.0) / 2, 4)
    # A made-up baseline is never a reference that could be improved.
    assert [line["Instance"] for line in tables["References improved"]] == ["own_b"]
    with open(output + "/tables.md", encoding="utf-8") as stream:
        assert "\u2020 Some or all instances of the group have no reference" in stream.read()
    page = read_page(output)
    assert "deviation from best found (%)" in page and '<sup class="mark" title="vs best found">' in page


def joined(path, *parts):
    path.write_text("".join(part.read_text() for part in parts))
    return str(path)


def test_older_layout_reads_as_the_current_one(tmp_path, run_report):
    rows = experiment()[:-1]  # the older layout has no check column: only passed rows
    # Both layouts without the parameters column: rows of the programs' defaults.
    status, _, current = run_report(
        write_results(tmp_path / "new.csv", rows, parameterless=True), "--allow-incomplete", output_dir=tmp_path / "new"
    )
    assert status == 0
    status, _, older = run_report(
        write_results(tmp_path / "old.csv", rows, old=True), "--allow-incomplete", output_dir=tmp_path / "old"
    )
    assert status == 0
    for name in ("tables.md", "tables.tex"):
        assert (tmp_path / "new" / name).read_bytes() == (tmp_path / "old" / name).read_bytes()
    half = len(rows) // 2
    status, _, mixed = run_report(
        write_results(tmp_path / "m1.csv", rows[:half], old=True),
        write_results(tmp_path / "m2.csv", rows[half:], parameterless=True),
        "--allow-incomplete",
        output_dir=tmp_path / "mixed",
    )
    assert status == 0
    assert (tmp_path / "mixed" / "tables.md").read_bytes() == (tmp_path / "new" / "tables.md").read_bytes()
    # With their parameters: the layout with the steps and the one before it, whole and mixed.
    outputs = {}
    for name, files in {
        "steps": [write_results(tmp_path / "s.csv", rows)],
        "stepless": [write_results(tmp_path / "sl.csv", rows, stepless=True)],
        "both": [
            write_results(tmp_path / "s1.csv", rows[:half], stepless=True),
            write_results(tmp_path / "s2.csv", rows[half:]),
        ],
        # Files joined with their headers read as the files they were.
        "joined": [joined(tmp_path / "j.csv", tmp_path / "s1.csv", tmp_path / "s2.csv")],
    }.items():
        status, _, outputs[name] = run_report(*files, "--allow-incomplete", output_dir=tmp_path / name)
        assert status == 0
    for name in ("stepless", "both", "joined"):
        assert (tmp_path / name / "tables.md").read_bytes() == (tmp_path / "steps" / "tables.md").read_bytes()


def test_free_text_is_escaped_and_latex_is_booktabs(tmp_path, run_report):
    rows = [
        result_row("varnel", 0, 0, 90, reference=100, name="my_case#1|*", size=(3, 2)),
        result_row("tosken", 0, 0, 95, reference=100, name="my_case#1|*", size=(3, 2)),
    ]
    status, _, output = run_report(write_results(tmp_path / "r.csv", rows))
    assert status == 0
    tex = (tmp_path / "out" / "tables.tex").read_text()
    for needle in (r"\toprule", r"\midrule", r"\bottomrule", r"my\_case\#1|*", r"Average \%", "$-$10.000"):
        assert needle in tex
    assert "my_case" not in tex
    markdown = (tmp_path / "out" / "tables.md").read_text()
    assert "| my\\_case#1\\|\\* | 3x2 | 100 | 90 | -10.000 | varnel |" in markdown
    assert read_tables(output)["References improved"][0]["Instance"] == "my_case#1|*"


def test_all_zero_times_give_deviation_zero(tmp_path, run_report):
    # An instance whose times are all 0 has flowtime 0 and best found 0: 0 / 0 is taken as 0, as the
    # programs write it; a reference of 0 is read only with a flowtime of 0.
    rows = [
        result_row(program, 0, r, 0, reference=reference, name="zeros", size=(3, 2))
        for program in ("varnel", "tosken")
        for r, reference in ((0, None), (1, None))
    ]
    status, err, output = run_report(write_results(tmp_path / "r.csv", rows))
    assert (status, err) == (0, "")
    for line in read_tables(output)["Deviation per group"]:
        close(line["Average %"], 0.0, 3)
    bad = [dict(result_row("varnel", 0, 0, 5, reference=None, name="zeros", size=(3, 2)), reference=0, rpd="0.0")]
    status, err, _ = run_report(write_results(tmp_path / "bad.csv", bad), output_dir=tmp_path / "bad")
    assert status == 2 and "reference is 0 but flowtime is 5" in err


def test_programs_come_from_the_rows_and_every_pair_is_compared(tmp_path, run_report):
    # A third program beside the two: its name is taken as it stands, and each of the three pairs gets
    # its own comparison, in the order the file first names the programs.
    rows = [
        result_row(program, 0, replication, flowtime)
        for program, flowtimes in (("tosken", (10010, 10020)), ("baseline", (10040, 10060)), ("varnel", (10000, 10030)))
        for replication, flowtime in enumerate(flowtimes)
    ]
    status, _, output = run_report(write_results(tmp_path / "r.csv", rows))
    assert status == 0
    tables = read_tables(output)
    assert [line["Program"] for line in tables["Deviation per group"]] == ["tosken", "baseline", "varnel"]
    means = {title: lines[0]["Mean difference %"] for title, lines in tables.items() if title.startswith("Paired")}
    assert sorted(means) == [
        "Paired comparison, baseline - varnel",
        "Paired comparison, tosken - baseline",
        "Paired comparison, tosken - varnel",
    ]
    close(means["Paired comparison, tosken - baseline"], (-30 - 40) / 2 * 100.0 / 10000, 4)
    close(means["Paired comparison, tosken - varnel"], (10 - 10) / 2 * 100.0 / 10000, 4)
    assert tables["Paired comparison, tosken - baseline"][0]["tosken lower"] == "2"


def test_two_settings_of_one_program_compare_like_two_programs(tmp_path, run_report):
    # tosken under two temperature factors, on the same instances and seeds (the first seed 7), and varnel.
    low = "greedy-weight=0.55;temperature-factor=0.2;largest-block=16"
    high = "greedy-weight=0.55;temperature-factor=0.4;largest-block=16"
    rows = [result_row("tosken", 0, r, 10010 + r, seed=7 + r, parameters=low) for r in range(2)]
    rows += [result_row("tosken", 0, r, 10020 + r, seed=7 + r, parameters=high) for r in range(2)]
    rows += [result_row("varnel", 0, r, 10000, seed=7 + r, parameters="population=6") for r in range(2)]
    status, error, output = run_report(write_results(tmp_path / "r.csv", rows))
    assert status == 0, error
    tables = read_tables(output)
    assert [line["Program"] for line in tables["Deviation per group"]] == [
        "tosken (temperature-factor=0.2)",
        "tosken (temperature-factor=0.4)",
        "varnel",
    ]
    paired = tables["Paired comparison, tosken (temperature-factor=0.2) - tosken (temperature-factor=0.4)"][0]
    assert paired["Pairs"] == "2"
    close(paired["Mean difference %"], -10 * 100.0 / 10000, 4)
    assert [
        (line["Program"], line["Parameters"], line["Rows"]) for line in tables["Programs and their parameters"]
    ] == [
        ("tosken (temperature-factor=0.2)", low, "2"),
        ("tosken (temperature-factor=0.4)", high, "2"),
        ("varnel", "population=6", "2"),
    ]


def test_mixed_budgets_and_unfinished_runs_are_refused_or_warned_of(tmp_path, run_report):
    rows = [result_row("tosken", 0, r, 10000) for r in range(3)]
    rows += [result_row("tosken", 1, r, 10100, iterations=30) for r in range(3)]
    status, error, _ = run_report(write_results(tmp_path / "mixed.csv", rows))
    assert status == 2
    assert error == (
        "report.py: error: %s/mixed.csv:5: run with --time-factor 100 --iterations 30, but "
        "%s/mixed.csv:2 with --time-factor 100; runs under different budgets cannot be compared "
        "(--allow-mixed-budgets reports them anyway)\n" % (tmp_path, tmp_path)
    )
    status, error, _ = run_report(write_results(tmp_path / "mixed.csv", rows), "--allow-mixed-budgets")
    assert status == 0 and error.startswith("report.py: warning: %s/mixed.csv:5: run with" % tmp_path)
    # Two settings run on the same instances under another clock or time factor: refused by the check of
    # each instance's budget, reported with the flag.
    for other in (dict(clock="cpu"), dict(budget_ms=200 * 20 * 5.0)):
        same_instances = [result_row("tosken", 0, r, 10000) for r in range(3)]
        same_instances += [result_row("tosken", 0, r, 10000, parameters="p=2", **other) for r in range(3)]
        path = write_results(tmp_path / "same.csv", same_instances)
        status, error, _ = run_report(path)
        assert status == 2 and "runs under different budgets cannot be compared (--allow-mixed-budgets" in error
        status, error, out = run_report(path, "--allow-mixed-budgets")
        assert (status, error.count("warning")) == (0, 1), error
        assert len(read_tables(out)["Deviation per group"]) == 2
    unfinished = [result_row("tosken", 0, r, 10000) for r in range(3)] + [result_row("tosken", 1, 0, 10100)]
    status, error, _ = run_report(write_results(tmp_path / "unfinished.csv", unfinished))
    assert status == 2
    assert error == (
        "report.py: error: incomplete: 1 missing: tosken ta002 replications 1, 2; finish the runs with "
        "--resume (--allow-incomplete reports what there is)\n"
    )
    # A torn last row is skipped with a warning, as the programs skip it.
    path = write_results(tmp_path / "torn.csv", rows[:3])
    with open(path, "a", encoding="utf-8") as stream:
        stream.write("tosken,0,ta001,3,103")
    status, error, _ = run_report(path)
    assert (status, error) == (
        0,
        "report.py: warning: %s:5: the last row has no line break (a write cut short); " "skipped\n" % path,
    )
