/*
 * Measures by simulation how often the two tests of means reject equality. Each pair of random
 * fields is written to two shapefiles, loaded into a statistics form driven by code and judged by
 * the p-values read back from its text boxes, so loading and display are part of what is measured.
 * Pairs that cannot be compared drop out, and the shares are taken over the rest.
 */
#include "spatial_calibration.h"

#include <cstdint>
#include <stdexcept>

#include <ogr_api.h>

#include "forms/analysis/analysis_events.h"
#include "common/number_text.h"
#include "engine/geostat/random_field.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::calibration {

namespace {

// A point shapefile with one real column YIELD, coordinates in metres.
void writeField(const std::string& path, const geostat::RandomField& field) {
    OGRRegisterAll();
    OGRSFDriverH driver = OGRGetDriverByName("ESRI Shapefile");
    OGRDataSourceH ds = OGR_Dr_CreateDataSource(driver, path.c_str(), nullptr);
    if (!ds) throw std::runtime_error("cannot write " + path);
    OGRLayerH layer = OGR_DS_CreateLayer(ds, "field", nullptr, wkbPoint, nullptr);
    OGRFieldDefnH def = OGR_Fld_Create("YIELD", OFTReal);
    OGR_Fld_SetWidth(def, 24);
    OGR_Fld_SetPrecision(def, 10);
    const OGRErr created = OGR_L_CreateField(layer, def, TRUE);
    // The layer keeps its own copy of the definition, so it is freed here, ahead of the check, for
    // both outcomes.
    OGR_Fld_Destroy(def);
    if (created != OGRERR_NONE) {
        OGR_DS_Destroy(ds);
        throw std::runtime_error("cannot write the column of " + path);
    }
    for (std::size_t i = 0; i < field.z.size(); ++i) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldDouble(feature, 0, field.z[i]);
        OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(point, 0, field.x[i], field.y[i]);
        // The feature takes ownership of the point; destroying the feature frees both.
        OGR_F_SetGeometryDirectly(feature, point);
        const OGRErr written = OGR_L_CreateFeature(layer, feature);
        OGR_F_Destroy(feature);
        if (written != OGRERR_NONE) {
            OGR_DS_Destroy(ds);
            throw std::runtime_error("cannot write a point to " + path);
        }
    }
    // Closing flushes the file to disk, which must happen before the form opens it.
    OGR_DS_Destroy(ds);
}

}  // namespace

RejectionRates rejectionRates(const CalibrationCase& c, const std::string& folder) {
    RejectionRates r;
    int plain = 0, corrected = 0;
    double neSum = 0;
    for (int p = 0; p < c.pairs; ++p) {
        geostat::RandomFieldOptions o;
        o.points = c.points;
        o.passLength = c.points <= 1000 ? 100 : 200;
        o.range = c.range;
        o.psill = 1.0;
        o.nugget = 0.5;
        // Pair 0 with 1000 points and range 10 gets seed 1010, pair 1 gets 1001013. The shift is
        // left out, so shifted and unshifted cases run on the same seeds.
        o.seed = 1000003ull * static_cast<std::uint64_t>(p) + static_cast<std::uint64_t>(c.points) +
                 static_cast<std::uint64_t>(c.range);
        const geostat::RandomField a = geostat::simulateRandomField(o);
        o.seed += 7919;
        o.mean *= 1 + c.shift;
        const geostat::RandomField b = geostat::simulateRandomField(o);
        const std::string pathA = folder + "/pair_" + std::to_string(p) + "_a.shp";
        const std::string pathB = folder + "/pair_" + std::to_string(p) + "_b.shp";
        writeField(pathA, a);
        writeField(pathB, b);

        // New for each pair, so no message or choice carries over.
        form_kit::ScriptedDialogs dialogs;
        stats_form::StatsForm f(dialogs);
        if (!stats_form::chooseShapefile(f, 0, pathA) || !stats_form::chooseShapefile(f, 1, pathB)) continue;
        f.cmbSource.SetListIndex(0);
        f.cmbSource2.SetListIndex(0);
        f.chkSpatial.value = 1;
        analysis::cmdExecute_Click(f);
        // Skipped before either count, so both shares rest on the same pairs.
        if (!dialogs.messages.empty() || f.txtSpMeanspValue.text == "n/a") continue;
        ++r.compared;
        plain += leadingNumber(f.txtMeanspValue.text) < 0.05;
        corrected += leadingNumber(f.txtSpMeanspValue.text) < 0.05;
        neSum += leadingNumber(f.txtEffN[0].text) + leadingNumber(f.txtEffN[1].text);
    }
    // With no pair compared the shares stay 0, avoiding a division by zero.
    if (r.compared > 0) {
        r.plain = plain / static_cast<double>(r.compared);
        r.corrected = corrected / static_cast<double>(r.compared);
        // Each pair added two sizes, one per field, hence the 2.
        r.meanNe = neSum / (2.0 * r.compared);
    }
    return r;
}

}  // namespace tarvel::calibration
