# Reference classes from R's classInt for the class break tests.
# Usage: Rscript classint_reference.R IN.csv OUT.csv
# IN.csv: columns case, k, value (one row per value). OUT.csv: columns case,
# what, index, value: for each case the sizes of the exact optimal classes
# (classIntervals style "fisher", in class order, what = "size"), their total
# within-class sum of squares (what = "ssq"), and R's default quantiles at
# j / k, j = 0 .. k (what = "quantile").
suppressPackageStartupMessages(library(classInt))
args <- commandArgs(trailingOnly = TRUE)
input <- read.csv(args[1])
rows <- list()
for (id in unique(input$case)) {
  x <- input$value[input$case == id]
  k <- input$k[input$case == id][1]
  ci <- classIntervals(x, k, style = "fisher")
  cls <- findCols(ci)
  sizes <- as.vector(table(factor(cls, levels = seq_len(k))))
  ssq <- sum(tapply(x, cls, function(v) sum((v - mean(v))^2)))
  q <- quantile(x, (0:k) / k, names = FALSE)
  rows[[length(rows) + 1]] <- data.frame(case = id, what = "size", index = seq_along(sizes) - 1, value = sizes)
  rows[[length(rows) + 1]] <- data.frame(case = id, what = "ssq", index = 0, value = ssq)
  rows[[length(rows) + 1]] <- data.frame(case = id, what = "quantile", index = seq_along(q) - 1, value = q)
}
out <- do.call(rbind, rows)
write.csv(out, args[2], row.names = FALSE, quote = FALSE)
