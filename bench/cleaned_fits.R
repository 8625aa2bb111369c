# Our variogram fits beside gstat's default on cleaned fields, and the B - A
# of a comparison kriged with each (bench/cleaned_fits.sh runs it).
#   fit F...            F.csv (x,y,z): gstat's variogram() defaults and
#                       fit.variogram(v, vgm(c("Sph", "Exp", "Gau"))) (its
#                       default fit.method 7); prints it, saves F_gstat.rds
#   ours F W...         F_ours.txt (tarvel-variogram-fits): the best fit of
#                       weighting W (1 Cressie's, the default; 2 N_h/h^2)
#                       as F_w<W>.rds
#   diff A B CELLS SIDE MODEL  each of A.csv, B.csv block-kriged (SIDE) on
#                       the cells of CELLS (x y B-A, tarvel-map's, -9999
#                       none) from 48 points with A_MODEL.rds, B_MODEL.rds;
#                       B - A's SD and significant shares, and tarvel-map's
#                       SD on the same cells
#   truth A B CELLS SIDE OX OY MODEL...  as diff, against the true B - A:
#                       the mean true yield of each year's records per cell
#                       (A_truth.csv: x,y,true), OX OY the grid's corner
suppressPackageStartupMessages(library(gstat))
a <- commandArgs(trailingOnly = TRUE)
mode <- a[1]
cellsOf <- function(f) {
  cells <- read.table(f, col.names = c("x", "y", "d"))
  cells[cells$d != -9999, ]
}
kriged <- function(f, model, cells, side) {
  krige(z ~ 1, locations = ~x + y, data = read.csv(paste0(f, ".csv")), newdata = cells[, c("x", "y")],
        model = readRDS(paste0(f, "_", model, ".rds")), nmax = 48, block = c(side, side), debug.level = 0)
}
if (mode == "fit") {
  for (f in a[-1]) {
    v <- variogram(z ~ 1, locations = ~x + y, data = read.csv(paste0(f, ".csv")))
    best <- suppressWarnings(fit.variogram(v, vgm(c("Sph", "Exp", "Gau"))))
    cat(sprintf("%s gstat: %s nugget %.4g psill %.4g range %.4g\n", f, as.character(best$model[2]),
                best$psill[1], best$psill[2], best$range[2]))
    saveRDS(best, paste0(f, "_gstat.rds"))
  }
} else if (mode == "ours") {
  lines <- grep("best", readLines(paste0(a[2], "_ours.txt")), value = TRUE)
  for (w in as.integer(a[-(1:2)])) {
    p <- regmatches(lines[w], regexpr("best .*", lines[w]))
    num <- as.numeric(regmatches(p, gregexpr("[0-9.]+", p))[[1]])
    kind <- sub("best ([A-Za-z]+):.*", "\\1", p)
    m <- if (kind == "pure") vgm(psill = num[1], model = "Nug") else
      vgm(psill = num[2], model = kind, range = num[3], nugget = num[1])
    saveRDS(m, paste0(a[2], "_w", w, ".rds"))
  }
} else if (mode == "diff") {
  cells <- cellsOf(a[4]); side <- as.numeric(a[5])
  ka <- kriged(a[2], a[6], cells, side); kb <- kriged(a[3], a[6], cells, side)
  d <- kb$var1.pred - ka$var1.pred
  z <- d / sqrt(ka$var1.var + kb$var1.var)
  cat(sprintf("%s - %s, %s: %d cells, B - A SD %.4f, significantly higher %.4f, lower %.4f (tarvel-map's SD %.4f)\n",
              a[3], a[2], a[6], nrow(cells), sd(d), mean(z > qnorm(0.975)), mean(z < -qnorm(0.975)), sd(cells$d)))
} else if (mode == "truth") {
  cells <- cellsOf(a[4]); side <- as.numeric(a[5]); ox <- as.numeric(a[6]); oy <- as.numeric(a[7])
  key <- function(x, y) paste(floor((x - ox) / side), floor((oy - y) / side))
  truthMean <- function(f) {
    t <- read.csv(paste0(f, "_truth.csv"))
    agg <- aggregate(t$true, list(k = key(t$x, t$y)), mean)
    setNames(agg$x, agg$k)
  }
  ck <- key(cells$x, cells$y)
  truth <- truthMean(a[3])[ck] - truthMean(a[2])[ck]
  ok <- !is.na(truth)
  for (model in a[-(1:7)]) {
    ka <- kriged(a[2], model, cells, side); kb <- kriged(a[3], model, cells, side)
    d <- (kb$var1.pred - ka$var1.pred)[ok]
    se <- sqrt(ka$var1.var + kb$var1.var)[ok]
    cat(sprintf("%s - %s, %s: %d cells with the truth (its SD %.4f); B - A SD %.4f, RMSE against the truth %.4f, mean standard error %.4f\n",
                a[3], a[2], model, sum(ok), sd(truth[ok]), sd(d), sqrt(mean((d - truth[ok])^2)), mean(se)))
  }
} else {
  stop("unknown mode ", mode)
}
