# Rscript spdep_localmoran.R FIELD.shp YIELD_COLUMN RADIUS_M [OURS.csv]
# Times spdep's dnearneigh + localmoran on the field's points (a longitude/
# latitude field put into the UTM zone of its centre first) and, given the
# local Moran values of tarvel-local-moran-bench, compares the two.
suppressPackageStartupMessages({ library(sf); library(spdep) })
a <- commandArgs(trailingOnly = TRUE)
field <- st_read(a[1], quiet = TRUE)
if (isTRUE(st_is_longlat(field))) {
  centre <- st_coordinates(st_centroid(st_as_sfc(st_bbox(field))))
  zone <- floor((centre[1] + 180) / 6) + 1
  field <- st_transform(field, if (centre[2] >= 0) 32600 + zone else 32700 + zone)
}
xy <- st_coordinates(field)
y <- field[[a[2]]]
radius <- as.numeric(a[3])
t <- system.time({
  nb <- dnearneigh(xy, 0, radius)
  lm <- localmoran(y, nb2listw(nb, style = "W", zero.policy = TRUE), zero.policy = TRUE)
})
cat(sprintf("spdep points %d radius %g m: dnearneigh + localmoran %.2f s elapsed\n", nrow(xy), radius, t[["elapsed"]]))
if (length(a) >= 4) {
  ours <- read.csv(a[4])
  d <- abs(ours$Ii - lm[, "Ii"])
  cat(sprintf("largest difference of I_i: %.3g (I_i up to %.3g)\n", max(d, na.rm = TRUE), max(abs(lm[, "Ii"]))))
}
