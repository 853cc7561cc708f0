# The tuned and the default setting side by side on the test set, as tune.sh prints them: per size
# class (and over all when there are several) the instances, the pairs (same instance and seed),
# each setting's mean deviation from the best flowtime found on the instance in these runs, the
# pairs in which each was lower and the two-sided Wilcoxon signed-rank p-value of the pairs'
# differences. Zero differences are dropped first (Wilcoxon's treatment, as the report does); the
# test is exact up to 50 differences without ties and approximate above; no non-zero difference,
# no test ("-").
#
#   Rscript compare_settings.R RUNS.tsv    (lines: setting, instance, size, seed, flowtime)
arguments <- commandArgs(trailingOnly = TRUE)
runs <- read.delim(arguments[1], header = FALSE, col.names = c("setting", "instance", "size", "seed", "flowtime"),
                   colClasses = c("character", "character", "character", "integer", "numeric"))
if (nrow(runs) == 0) stop("no test runs")
best <- tapply(runs$flowtime, runs$instance, min)
baseline <- best[runs$instance]
runs$deviation <- ifelse(baseline == 0, 0, (runs$flowtime - baseline) * 100 / baseline)
key <- paste(runs$instance, runs$seed)
tuned <- runs[runs$setting == "tuned", ]
default <- runs[runs$setting == "default", ]
pairs <- merge(tuned, default, by = c("instance", "size", "seed"), suffixes = c(".tuned", ".default"))

wilcoxon_p <- function(rows) {
    difference <- rows$deviation.tuned - rows$deviation.default
    nonzero <- difference[difference != 0]
    if (length(nonzero) == 0) return(NA)
    suppressWarnings(wilcox.test(nonzero, exact = length(nonzero) <= 50 && !any(duplicated(abs(nonzero)))))$p.value
}
line <- function(label, rows) {
    difference <- rows$deviation.tuned - rows$deviation.default
    p <- wilcoxon_p(rows)
    p <- if (is.na(p)) "-" else if (p >= 0.001) sprintf("%.3f", p) else sprintf("%.1e", p)
    sprintf("%-10s %9d %6d %9.3f %10.3f %11d %14d %10s", label, length(unique(rows$instance)), nrow(rows),
            mean(rows$deviation.tuned), mean(rows$deviation.default), sum(difference < 0), sum(difference > 0), p)
}
sizes <- unique(runs$size)
cat("The tuned and the default setting on the test set (instances not tuned on; deviation % from the best\n")
cat("flowtime found on each instance in these runs; pairs: same instance and seed):\n")
cat(sprintf("%-10s %9s %6s %9s %10s %11s %14s %10s\n", "size", "instances", "pairs", "tuned %", "default %",
            "tuned lower", "default lower", "Wilcoxon p"))
for (size in sizes) cat(line(size, pairs[pairs$size == size, ]), "\n", sep = "")
if (length(sizes) > 1) cat(line("all", pairs), "\n", sep = "")
p <- wilcoxon_p(pairs)
gain <- mean(pairs$deviation.default) - mean(pairs$deviation.tuned)
if (!is.na(p) && p < 0.05) {
    cat(if (gain > 0) "The tuned setting is better than the defaults on the test set (p < 0.05).\n" else
        "The tuned setting is WORSE than the defaults on the test set (p < 0.05): do not use it.\n")
} else {
    cat("The test set does not tell the tuned setting from the defaults (p >= 0.05 or no difference): what it\n")
    cat("gained on the training set may not hold; tune with a larger budget or training set, or test on more.\n")
}
