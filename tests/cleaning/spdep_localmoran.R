# Rscript spdep_localmoran.R DIR RADIUS: spdep's local Moran's I of
# DIR/points.csv (x, y, z) with every other point within RADIUS as a
# neighbour, row-standardised weights and the variance under total
# randomisation; writes DIR/out.csv (Ii, E.Ii, Var.Ii, Z.Ii).
suppressPackageStartupMessages(library(spdep))
a <- commandArgs(trailingOnly = TRUE)
p <- read.csv(file.path(a[1], "points.csv"))
nb <- dnearneigh(cbind(p$x, p$y), 0, as.numeric(a[2]))
lm <- localmoran(p$z, nb2listw(nb, style = "W", zero.policy = TRUE), zero.policy = TRUE, conditional = FALSE)
write.csv(data.frame(Ii = lm[, 1], E = lm[, 2], Var = lm[, 3], Z = lm[, 4]), file.path(a[1], "out.csv"), row.names = FALSE)
