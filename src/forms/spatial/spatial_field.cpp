/*
 * Takes one field's sample through Moran's I, an empirical variogram, a model fitted to it and the
 * effective sample size under that model, then shows the numbers and the chart. Success and
 * failure both write the same nine boxes, the count, the status line and the picture, so nothing
 * from an earlier run stays on the form. The returned result carries the effective size on to the
 * corrected tests, or nothing after a failure.
 */
#include "forms/spatial/spatial_field.h"

#include "common/number_text.h"
#include "engine/geostat/effective_sample_size.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/morans_i.h"
#include "engine/geostat/variogram_fit.h"
#include "forms/spatial/variogram_chart.h"

namespace tarvel::spatial {

namespace {

// Lists the boxes SpatialField fills, so a failure can overwrite them together; a box added there
// belongs here too, or it would keep an old number beside the "n/a".
std::array<form_kit::TextBox*, 9> fieldBoxes(stats_form::StatsForm& f, int i) {
    return {&f.txtMoranI[i],      &f.txtMoranExpect[i], &f.txtMoranZ[i],
            &f.txtMoranpValue[i], &f.txtVgmModel[i],    &f.txtVgmNugget[i],
            &f.txtVgmPsill[i],    &f.txtVgmRange[i],    &f.txtEffN[i]};
}

std::string countText(std::size_t n) { return "of " + std::to_string(n); }

}  // namespace

stats_form::SpatialFieldResult SpatialFieldUnavailable(stats_form::StatsForm& f, int field,
                                                       const std::string& reason) {
    for (form_kit::TextBox* b : fieldBoxes(f, field)) b->text = kNotAvailable;
    f.lblSpatialCount[field].caption.clear();
    f.picVgm[field].Cls();
    f.lblSpatialStatus[field].caption = reason;
    f.lblSpatialStatus[field].visible = true;
    return {};
}

stats_form::SpatialFieldResult SpatialField(stats_form::StatsForm& f, int field, const FieldSample& s) {
    // All four results are formed before the first box is written, so a late failure cannot leave
    // new numbers next to "n/a".
    const auto moran = geostat::moransI(s.x, s.y, s.z, kMoranNeighbours);
    if (!moran) return SpatialFieldUnavailable(f, field, moran.reason());
    const auto empirical = geostat::empiricalVariogram(s.x, s.y, s.z);
    if (!empirical)
        return SpatialFieldUnavailable(f, field, "The variogram cannot be formed: " + empirical.reason());
    const auto fit = geostat::fitBestVariogram(*empirical);
    if (!fit) return SpatialFieldUnavailable(f, field, "The variogram cannot be fitted: " + fit.reason());
    const auto ne = geostat::effectiveSampleSize(s.x, s.y, fit->model);
    if (!ne) return SpatialFieldUnavailable(f, field, ne.reason());

    f.txtMoranI[field].text = plainText(moran->I);
    f.txtMoranExpect[field].text = plainText(moran->expectation);
    f.txtMoranZ[field].text = plainText(moran->z);
    f.txtMoranpValue[field].text = plainText(moran->p);
    const geostat::VariogramModel& m = fit->model;
    f.txtVgmModel[field].text = std::string(geostat::kindName(m.kind));
    f.txtVgmNugget[field].text = plainText(m.nugget);
    f.txtVgmPsill[field].text = plainText(m.psill);
    f.txtVgmRange[field].text = plainText(m.range);
    // The size goes through its shown text first, so the corrected tests reckon with the number
    // the user reads in txtEffN.
    stats_form::SpatialFieldResult result{stats_form::shownNumber(plainText(ne->ne))};
    f.txtEffN[field].text = result.effectiveSize->text;
    f.lblSpatialCount[field].caption = countText(s.z.size());
    f.lblSpatialStatus[field].caption.clear();
    f.lblSpatialStatus[field].visible = false;
    drawVariogram(f.picVgm[field], *empirical, m);
    return result;
}

}  // namespace tarvel::spatial
