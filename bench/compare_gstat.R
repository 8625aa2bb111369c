#!/usr/bin/Rscript
# Peer of "Compare Layers" by kriging: R's gstat on the same two fields, as a
# user would run it: both read and projected, each one's variogram fitted
# (fit.variogram, spherical with a nugget), both kriged (krige, nmax = 30,
# prediction and variance) onto the common grid of RES-m cells over their
# overlap, then B - A and the significant cells. Prints the step times.
#
#   Rscript bench/compare_gstat.R A.shp B.shp [RES] [COLUMN] [EPSG]
suppressPackageStartupMessages({
  library(sp)
  library(sf)
  library(gstat)
})
args <- commandArgs(trailingOnly = TRUE)
res <- if (length(args) > 2) as.numeric(args[3]) else 2
column <- if (length(args) > 3) args[4] else "YLD_VOL_DR"
epsg <- if (length(args) > 4) as.integer(args[5]) else 32615
secs <- function(expr) unname(system.time(expr, gcFirst = FALSE)["elapsed"])
read <- function(path) {
  s <- st_transform(st_read(path, quiet = TRUE), epsg)
  p <- as(s[, column], "Spatial")
  names(p) <- "z"
  p
}
t_read <- secs({ a <- read(args[1]); b <- read(args[2]) })
ba <- bbox(a); bb <- bbox(b)
lo <- pmax(ba[, 1], bb[, 1]); hi <- pmin(ba[, 2], bb[, 2])
x0 <- floor(lo[1] / res) * res; x1 <- ceiling(hi[1] / res) * res
y0 <- floor(lo[2] / res) * res; y1 <- ceiling(hi[2] / res) * res
nx <- round((x1 - x0) / res); ny <- round((y1 - y0) / res)
grd <- as(SpatialGrid(GridTopology(c(x0 + res / 2, y0 + res / 2), c(res, res), c(nx, ny)),
                      proj4string = CRS(proj4string(a))), "SpatialPixels")
fit <- function(p) fit.variogram(variogram(z ~ 1, p), vgm("Sph"))
t_fit <- secs({ ma <- fit(a); mb <- fit(b) })
t_krige <- secs({
  ka <- krige(z ~ 1, a, grd, model = ma, nmax = 30, debug.level = 0)
  kb <- krige(z ~ 1, b, grd, model = mb, nmax = 30, debug.level = 0)
})
d <- kb$var1.pred - ka$var1.pred
sig <- abs(d) >= 1.96 * sqrt(2) * sqrt(pmax(ka$var1.var, kb$var1.var))
cat(sprintf("gstat: %d x %d cells of %g m; read %.2f s, variograms and fits %.2f s, krige twice %.2f s\n",
            nx, ny, res, t_read, t_fit, t_krige))
cat(sprintf("gstat: B - A mean %.3f, sd %.3f, B > A %.3f, significantly higher %.3f, lower %.3f\n",
            mean(d), sd(d), mean(d > 0), mean(sig & d > 0), mean(sig & d < 0)))
