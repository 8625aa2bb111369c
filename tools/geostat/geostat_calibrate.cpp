// Calibration of the two-sample test of means on autocorrelated fields:
// pairs of independent simulated fields with the same mean (and, for the
// power, one field shifted), each compared by the plain Welch test (every
// point counted) and by the corrected one (each field's n_e from its own
// fitted variogram). Prints the share of pairs rejected at 5 %.
// Usage: tarvel-geostat-calibrate [PAIRS]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/geostat/corrected_tests.h"
#include "engine/geostat/effective_sample_size.h"
#include "engine/geostat/empirical_variogram.h"
#include "engine/geostat/random_field.h"
#include "engine/geostat/variogram_fit.h"

namespace {

using namespace tarvel::geostat;

// The flag stays false until every step of summarise has succeeded; mean and sd are filled in even
// then, but ne is not usable.
struct FieldSummary {
    double mean = 0, sd = 0, n = 0, ne = 0;
    bool ok = false;
};

// Carries one field through variogram, fit and effective sample size, returning early at the first
// step that yields nothing. The model is fitted to the field itself, not taken from the
// simulation's known range and sill, as it would be with real data.
FieldSummary summarise(const RandomField& f) {
    FieldSummary s;
    s.n = static_cast<double>(f.z.size());
    s.mean = std::accumulate(f.z.begin(), f.z.end(), 0.0) / s.n;
    double ss = 0;
    for (double v : f.z) ss += (v - s.mean) * (v - s.mean);
    // Divides by n - 1 for the sample standard deviation, so a field needs at least two points.
    s.sd = std::sqrt(ss / (s.n - 1));
    const auto v = empiricalVariogram(f.x, f.y, f.z);
    if (!v) return s;
    const auto fit = fitBestVariogram(*v);
    if (!fit) return s;
    const auto ne = effectiveSampleSize(f.x, f.y, fit->model);
    if (!ne) return s;
    s.ne = ne->ne;
    s.ok = true;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 200;
    // With shift 0 the means agree and the rejected share is the false alarm rate, ideally near
    // 0.05; with 0.03 it is the power.
    const double shares[] = {0.0, 0.03};
    std::printf("range_m points shift plain_reject corrected_reject mean_ne failed\n");
    for (double range : {10.0, 30.0}) {
        for (long points : {1000L, 4000L}) {
            for (double shift : shares) {
                int plain = 0, corrected = 0, failed = 0;
                double neSum = 0;
                for (int p = 0; p < pairs; ++p) {
                    RandomFieldOptions o;
                    o.points = points;
                    o.passLength = points <= 1000 ? 100 : 200;
                    o.range = range;
                    o.psill = 1.0;
                    o.nugget = 0.5;
                    // The shift is left out of the seed, so shifted and unshifted rows start from
                    // the same seeds and differ by the shift alone. For p = 2, 1000 points and
                    // range 10 the seed is 2000006 + 1010 = 2001016.
                    o.seed = 1000003ull * static_cast<std::uint64_t>(p) +
                             static_cast<std::uint64_t>(points + range);
                    const RandomField a = simulateRandomField(o);
                    // The second field gets its own seed, offset by far less than the step between
                    // pairs, so it does not meet another pair's seed.
                    o.seed += 7919;
                    // The shift is relative to the default mean. The options are rebuilt for each
                    // pair, so it does not build up.
                    o.mean *= 1 + shift;
                    const RandomField b = simulateRandomField(o);
                    const FieldSummary sa = summarise(a), sb = summarise(b);
                    // A pair with one failed field is dropped from both tests, which keeps their
                    // shares over the same pairs.
                    if (!sa.ok || !sb.ok) {
                        ++failed;
                        continue;
                    }
                    neSum += sa.ne + sb.ne;
                    // Passing n as its own effective size turns the corrected test into the plain
                    // one, so both go through the same code.
                    const auto t0 =
                        correctedMeansTest(sa.mean, sa.sd, {sa.n, sa.n}, sb.mean, sb.sd, {sb.n, sb.n});
                    const auto t1 =
                        correctedMeansTest(sa.mean, sa.sd, {sa.n, sa.ne}, sb.mean, sb.sd, {sb.n, sb.ne});
                    // A test that returns no result counts as not rejected, yet its pair stays in
                    // the divisor.
                    plain += t0 && t0->p < 0.05;
                    corrected += t1 && t1->p < 0.05;
                }
                // Of 200 pairs with 4 failed, shares divide by 196 and the mean n_e by 392, as
                // each pair adds two fields.
                const int done = pairs - failed;
                std::printf("%g %ld %g %.3f %.3f %.1f %d\n", range, points, shift, plain / double(done),
                            corrected / double(done), neSum / (2.0 * done), failed);
                // Shows each finished row at once even when the output goes to a pipe or file,
                // which would otherwise be buffered.
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
