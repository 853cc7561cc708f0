"""Several settings of the programs: their names, their traces, the wide table and, for three or more,
the Friedman test, the Holm-corrected pairwise tests and the critical-difference diagrams."""

import random

import numpy
import pytest
from conftest import page_figures, read_page, read_tables, result_row, write_results, write_traces
from scipy import stats
from statsmodels.stats.multitest import multipletests

from fsb.report.setting_ranks import PairTest, Ranking
from fsb.report.summary_tables import format_p

DEFAULTS = "greedy-weight=0.55;temperature-factor=0.2;largest-block=16"
TUNED = "greedy-weight=0.45;temperature-factor=1;largest-block=6"
BLOCKS = "greedy-weight=0.55;temperature-factor=0.2;largest-block=8"


def settings_rows(settings, instances=(0, 1), replications=2):
    """Rows of (program, parameters) settings, flowtimes apart so that no two tie."""
    return [
        result_row(program, instance, r, 10000 + 100 * instance + 7 * k + r, parameters=parameters)
        for k, (program, parameters) in enumerate(settings)
        for instance in instances
        for r in range(replications)
    ]


def names_of(output):
    return [line["Program"] for line in read_tables(output)["Programs and their parameters"]]


NAMING = [
    ("one setting per program", [("tosken", DEFAULTS), ("ig", "d=4")], [], ["tosken", "ig"]),
    (
        "the first parameter that tells them apart",
        [("tosken", DEFAULTS), ("tosken", TUNED)],
        [],
        ["tosken (greedy-weight=0.55)", "tosken (greedy-weight=0.45)"],
    ),
    (
        "greedy-weight does not tell three apart, largest-block does",
        [("tosken", DEFAULTS), ("tosken", TUNED), ("tosken", BLOCKS)],
        [],
        ["tosken (largest-block=16)", "tosken (largest-block=6)", "tosken (largest-block=8)"],
    ),
    (
        "no one parameter tells them apart: numbered",
        [("tosken", "a=1;b=1"), ("tosken", "a=1;b=2"), ("tosken", "a=2;b=2")],
        [],
        ["tosken #1", "tosken #2", "tosken #3"],
    ),
    (
        "labels by program and by parameter values, 1.0 naming the rows' 1",
        [("tosken", DEFAULTS), ("tosken", TUNED), ("ig", "d=4")],
        ["tosken;temperature-factor=1.0=tuned", "tosken;largest-block=16=defaults", "ig=IG"],
        ["defaults", "tuned", "IG"],
    ),
]


@pytest.mark.parametrize("name, settings, labels, expected", NAMING, ids=[case[0] for case in NAMING])
def test_settings_are_named_short_or_as_labelled(tmp_path, run_report, name, settings, labels, expected):
    arguments = [write_results(tmp_path / "r.csv", settings_rows(settings))]
    for label in labels:
        arguments += ["--label", label]
    status, error, output = run_report(*arguments)
    assert status == 0, error
    assert names_of(output) == expected


LABEL_ERRORS = [
    ("tosken=x", "--label 'tosken=x' fits 2 settings (tosken %s; tosken %s); name one setting" % (DEFAULTS, TUNED)),
    ("varnel=x", "--label 'varnel=x' fits no setting of the rows"),
    ("tosken;largest-block=7=x", "--label 'tosken;largest-block=7=x' fits no setting of the rows"),
    (("tosken;largest-block=6=x", "tosken;largest-block=16=x"), "two settings are named 'x'; give each its own"),
    ("tosken;largest-block=", "--label 'tosken;largest-block=': expected PROGRAM=NAME or PROGRAM;parameter=value"),
    ("tosken", "--label 'tosken': expected PROGRAM=NAME or PROGRAM;parameter=value"),
]


@pytest.mark.parametrize("label, expected", LABEL_ERRORS)
def test_a_label_must_name_one_setting(tmp_path, run_report, label, expected):
    path = write_results(tmp_path / "r.csv", settings_rows([("tosken", DEFAULTS), ("tosken", TUNED)]))
    labels = label if isinstance(label, tuple) else (label,)
    status, error, _ = run_report(path, *[word for text in labels for word in ("--label", text)])
    assert status == 2 and error.startswith("report.py: error: " + expected), error


def test_the_traces_of_two_settings_of_one_program_give_two_curves(tmp_path, run_report):
    settings = [("tosken", DEFAULTS), ("tosken", TUNED)]
    rows = settings_rows(settings)
    traces = [
        (row["program"], row["instance"], row["replication"], [(1.0, row["flowtime"] + 50), (5.0, row["flowtime"])])
        + (row["parameters"],)
        for row in rows
    ]
    results = write_results(tmp_path / "r.csv", rows)
    status, error, output = run_report(results, "--traces", write_traces(tmp_path / "t.csv", traces))
    assert status == 0, error
    page = read_page(output)
    assert "tosken (greedy-weight=0.55) (4 runs)" in page and "tosken (greedy-weight=0.45) (4 runs)" in page
    # Without the parameters column a trace cannot say whose it is...
    status, error, _ = run_report(
        results, "--traces", write_traces(tmp_path / "p.csv", [t[:4] for t in traces[:4]], layout="parameterless")
    )
    assert status == 2 and "fits the rows of two settings" in error
    # ...unless its program has one setting: then it is that one's, in either older layout.
    one = write_results(tmp_path / "one.csv", rows[:4])
    for layout in ("parameterless", "older"):
        path = write_traces(tmp_path / f"{layout}.csv", [t[:4] for t in traces[:4]], layout=layout)
        status, error, output = run_report(one, "--traces", path)
        assert status == 0, error
        assert "tosken (4 runs)" in read_page(output)


def test_the_wide_table_shows_the_best_of_each_row_in_bold_in_every_format(tmp_path, run_report):
    rows = settings_rows([("tosken", DEFAULTS), ("ig", "d=4")], instances=(0, 30))
    rows += [result_row("varnel", 30, r, 13000 - 10 + r) for r in range(2)]  # only in 50x5: best there
    status, error, output = run_report(write_results(tmp_path / "r.csv", rows), "--allow-incomplete")
    assert status == 0, error
    wide = read_tables(output)["Average deviation per group and setting"]
    assert [(line["Group"], line["tosken"], line["ig"], line["varnel"]) for line in wide] == [
        ("20x5", "**0.005**", "0.075", "\u2014"),
        ("50x5", "0.004", "0.058", "**-0.073**"),
        ("All instances", "**0.004**", "0.066", "-0.073"),
    ]
    # varnel's -0.073 over all instances is an average over 50x5 alone: not the best of that row.
    tex = (tmp_path / "out" / "tables.tex").read_text()
    assert r"\textbf{0.005}" in tex and r"\textbf{$-$0.073}" in tex
    assert '<td class="num"><strong>0.005</strong></td>' in read_page(output)


def draw_rows(settings, instances, replications, seed, skip=()):
    draw = random.Random(seed)
    return [
        result_row(program, instance, r, 10000 + 100 * instance + draw.randint(0, 40) + 5 * k, parameters=p)
        for k, (program, p) in enumerate(settings)
        for instance in instances
        for r in range(replications)
        if (program, instance) not in skip
    ]


def test_three_settings_are_ranked_and_tested_as_scipy_and_statsmodels_do(tmp_path, run_report):
    settings = [("tosken", DEFAULTS), ("tosken", TUNED), ("varnel", "p=6")]
    instances = list(range(10)) + list(range(30, 40))
    rows = draw_rows(settings, instances, 3, seed=5, skip={("varnel", 4)})
    status, error, output = run_report(
        write_results(tmp_path / "r.csv", rows), "--label", "tosken;largest-block=6=tuned", "--allow-incomplete"
    )
    assert status == 0, error
    tables = read_tables(output)
    names = ["tosken (greedy-weight=0.55)", "tuned", "varnel"]
    # Directly: per instance the mean deviation from the reference 10000 + 100 * instance.
    flowtimes = {}
    for row in rows:
        flowtimes.setdefault((row["instance"], row["program"], row["parameters"]), []).append(row["flowtime"])
    friedman = {line["Group"]: line for line in tables["Friedman test over all settings"]}
    pairwise = {
        (line["Group"], line["Pair"]): line for line in tables["Pairwise comparison of the settings, Holm-corrected"]
    }
    for group, ids in (("20x5", range(10)), ("50x5", range(30, 40)), ("All instances", instances)):
        counted = [i for i in ids if i != 4]
        means = numpy.array(
            [
                [(numpy.mean(flowtimes[(i, p, s)]) - (10000 + 100 * i)) * 100 / (10000 + 100 * i) for p, s in settings]
                for i in counted
            ]
        )
        chi2, p = stats.friedmanchisquare(*means.T)
        line = friedman[group]
        assert (line["Instances"], line["Left out"]) == (str(len(counted)), str(len(ids) - len(counted)))
        assert float(line["Friedman chi2"]) == pytest.approx(chi2, abs=5e-4)
        assert line["Friedman p"] == format_p(p)
        ranks = stats.rankdata(means, axis=1).mean(axis=0)
        assert [float(line["Rank " + name]) for name in names] == pytest.approx(ranks, abs=5e-3)
        pairs = [(0, 1), (0, 2), (1, 2)]
        raw = [stats.wilcoxon(means[:, a] - means[:, b]).pvalue for a, b in pairs]
        holm = multipletests(raw, method="holm")[1]
        for (a, b), raw_p, holm_p in zip(pairs, raw, holm):
            line = pairwise[(group, f"{names[a]} vs {names[b]}")]
            assert (line["Wilcoxon p"], line["Holm p"]) == (format_p(raw_p), format_p(holm_p))
            assert line["Differ at 0.05"] == ("yes" if holm_p < 0.05 else "no")
            assert float(line["Mean difference %"]) == pytest.approx(means[:, a].mean() - means[:, b].mean(), abs=5e-5)
    assert any("left out: ta005" in note for note in [read_page(output)])
    figures = [figure_id for figure_id, _ in page_figures(read_page(output))]
    assert [f for f in figures if f.startswith("cd-")] == ["cd-b00", "cd-b03", "cd-all"]


def test_two_settings_keep_the_paired_comparison_without_ranks(tmp_path, run_report):
    status, error, output = run_report(
        write_results(tmp_path / "r.csv", settings_rows([("tosken", DEFAULTS), ("ig", "d=4")]))
    )
    assert status == 0, error
    tables = read_tables(output)
    assert "Paired comparison, tosken - ig" in tables and "Friedman test over all settings" not in tables
    assert not [f for f, _ in page_figures(read_page(output)) if f.startswith("cd-")]


def ranking(average_ranks, separated):
    """A ranking of settings A, B, ... with these average ranks, the pairs in separated told apart."""
    names = "ABCDEF"[: len(average_ranks)]
    pairs = tuple(
        PairTest(a, b, 1, 0.01, 0.01 if {names[a], names[b]} in separated else 0.5)
        for a in range(len(names))
        for b in range(a + 1, len(names))
    )
    return Ranking(tuple(names), (), (), numpy.empty((0, len(names))), tuple(average_ranks), None, pairs)


BARS = [
    ("none separated: one bar", [1.0, 2.0, 3.0, 4.0], [], [(0, 3)]),
    ("all separated: no bar", [1.0, 2.0, 3.0], [{"A", "B"}, {"A", "C"}, {"B", "C"}], []),
    ("overlapping runs", [1.0, 2.0, 3.0, 4.0], [{"A", "C"}, {"A", "D"}, {"B", "D"}], [(0, 1), (1, 2), (2, 3)]),
    ("a run inside another is not drawn", [1.0, 2.0, 3.0, 4.0], [{"A", "D"}], [(0, 2), (1, 3)]),
    ("in rank order, not in the settings' order", [3.0, 1.0, 2.0], [{"B", "C"}], [(1, 2)]),
    ("non-adjacent pairs do not join", [1.0, 2.0, 3.0], [{"A", "B"}, {"B", "C"}], []),
]


@pytest.mark.parametrize("name, ranks, separated, bars", BARS, ids=[case[0] for case in BARS])
def test_a_bar_joins_each_maximal_run_the_tests_do_not_separate(name, ranks, separated, bars):
    assert ranking(ranks, separated).joined_runs() == bars
