# Reference values from R's gstat and spdep for the geostatistics tests.
# Usage: Rscript gstat_reference.R MODE DIR
#   variogram: DIR/points.csv (x,y,z)            -> DIR/out.csv (np,dist,gamma)
#   krige:     DIR/points.csv, DIR/model.csv (model,psill,range,nugget,nmax),
#              DIR/targets.csv (x,y)             -> DIR/out.csv (pred,var)
#   blocks:    DIR/points.csv, DIR/targets.csv (x,y),
#              DIR/cases.csv (model,psill,range,nugget,nmax,block)
#                                                -> DIR/out.csv (case,pred,var), the targets of
#              case 1, then case 2, ...: krige with block = c(block, block) (none for
#              block 0) and nmax (all points for nmax 0)
#   moran:     DIR/points.csv                    -> DIR/out.csv (I,expectation,variance,z,p)
#   fit:       DIR/points.csv, DIR/fit.csv (model,method)
#                                                -> DIR/out.csv (nugget,psill,range), one row
#              per row of fit.csv: fit.variogram of the default variogram
# Numbers are written with 17 significant digits.
args <- commandArgs(trailingOnly = TRUE)
mode <- args[1]
dir <- args[2]
suppressPackageStartupMessages({
  library(gstat)
  library(spdep)
})
pts <- read.csv(file.path(dir, "points.csv"))
fmt <- function(v) sprintf("%.17g", v)
out <- file.path(dir, "out.csv")

if (mode == "variogram") {
  v <- variogram(z ~ 1, locations = ~x + y, data = pts)
  write.csv(data.frame(np = fmt(v$np), dist = fmt(v$dist), gamma = fmt(v$gamma)), out,
            row.names = FALSE, quote = FALSE)
} else if (mode == "krige") {
  m <- read.csv(file.path(dir, "model.csv"), stringsAsFactors = FALSE)
  targets <- read.csv(file.path(dir, "targets.csv"))
  model <- vgm(psill = m$psill, model = m$model, range = m$range, nugget = m$nugget)
  k <- krige(z ~ 1, locations = ~x + y, data = pts, newdata = targets, model = model,
             nmax = m$nmax, debug.level = 0)
  write.csv(data.frame(pred = fmt(k$var1.pred), var = fmt(k$var1.var)), out,
            row.names = FALSE, quote = FALSE)
} else if (mode == "blocks") {
  cases <- read.csv(file.path(dir, "cases.csv"), stringsAsFactors = FALSE)
  targets <- read.csv(file.path(dir, "targets.csv"))
  rows <- lapply(seq_len(nrow(cases)), function(i) {
    m <- cases[i, ]
    model <- vgm(psill = m$psill, model = m$model, range = m$range, nugget = m$nugget)
    nmax <- if (m$nmax > 0) m$nmax else Inf
    k <- if (m$block > 0) {
      krige(z ~ 1, locations = ~x + y, data = pts, newdata = targets, model = model, nmax = nmax,
            block = c(m$block, m$block), debug.level = 0)
    } else {
      krige(z ~ 1, locations = ~x + y, data = pts, newdata = targets, model = model, nmax = nmax,
            debug.level = 0)
    }
    data.frame(case = i, pred = fmt(k$var1.pred), var = fmt(k$var1.var))
  })
  write.csv(do.call(rbind, rows), out, row.names = FALSE, quote = FALSE)
} else if (mode == "moran") {
  coords <- cbind(pts$x, pts$y)
  lw <- nb2listw(knn2nb(knearneigh(coords, k = 8)), style = "W")
  t <- moran.test(pts$z, lw, randomisation = TRUE)
  write.csv(data.frame(I = fmt(t$estimate[1]), expectation = fmt(t$estimate[2]),
                       variance = fmt(t$estimate[3]), z = fmt(t$statistic), p = fmt(t$p.value)),
            out, row.names = FALSE, quote = FALSE)
} else if (mode == "fit") {
  v <- variogram(z ~ 1, locations = ~x + y, data = pts)
  todo <- read.csv(file.path(dir, "fit.csv"), stringsAsFactors = FALSE)
  rows <- lapply(seq_len(nrow(todo)), function(i) {
    init <- vgm(psill = max(v$gamma) - min(v$gamma), model = todo$model[i],
                range = max(v$dist) / 3, nugget = min(v$gamma))
    f <- fit.variogram(v, init, fit.method = todo$method[i])
    data.frame(nugget = fmt(f$psill[1]), psill = fmt(f$psill[2]), range = fmt(f$range[2]))
  })
  write.csv(do.call(rbind, rows), out, row.names = FALSE, quote = FALSE)
} else {
  stop("unknown mode ", mode)
}
