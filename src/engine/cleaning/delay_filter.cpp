// The flow delay: the grain logged at time t was cut where the combine was
// at t - delay. The delay is the shift of the yields along the log (by the
// time column, or by the record order of a log in log order) that makes the yields most alike between neighbouring
// places (delay_search.h); the yields are then moved back by it.
#include <cmath>

#include "common/number_text.h"
#include "engine/cleaning/delay_search.h"
#include "engine/cleaning/order_clock.h"
#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {
namespace {

// Each place takes the yield of the record its grain was weighed in.
void applyShift(RunState& run, double delay, double tolerance) {
    std::vector<long> src;
    sourcesFor(run, delay, tolerance, src);
    CleanResult& r = run.result;
    for (std::size_t i = 0; i < run.n; ++i) {
        r.yieldSource[i] = src[i];
        r.correctedYield[i] = src[i] >= 0 ? run.in.yield[static_cast<std::size_t>(src[i])] : NAN;
    }
    r.flowDelaySeconds = delay;
}

}  // namespace

void delayFilter(RunState& run) {
    CleanResult& r = run.result;
    if (!run.hasTime()) {
        const OrderClock order = recordOrderClock(run);
        if (!order.inOrder) {
            r.notes.push_back(
                "No time column, and the records are not in log order (consecutive records are not about "
                "one step apart): no flow delay was searched; the yields stay where they were logged.");
            return;
        }
        run.orderClock.resize(run.n);
        for (std::size_t i = 0; i < run.n; ++i) run.orderClock[i] = static_cast<double>(i) * order.interval;
        r.notes.push_back(
            "No time column: the records are in log order (consecutive records about " +
            plainText(std::round(order.usualStep * 100) / 100) +
            " m apart), so the flow delay is searched on the record order with one record every " +
            plainText(std::round(order.interval * 100) / 100) + " s (" + order.intervalFrom + ").");
    }
    const double step = medianTimeStep(run);
    const double tolerance = 0.5 * step;
    if (run.hasTime() && (step < 0.1 || step > 10))
        r.notes.push_back("The records of the time column are usually " + plainText(step) +
                          " apart; the delay is counted in the column's units, taken as seconds.");
    if (const double fixed = run.param(FilterId::Delay, "fixed_s"); fixed >= 0) {
        applyShift(run, fixed, tolerance);
        r.notes.push_back("The flow delay was fixed by hand at " + plainText(fixed) + " s.");
        run.report(FilterId::Delay).thresholds = {{"delay_s", fixed}};
        return;
    }

    const DelaySearch search = searchDelay(run, step);
    if (search.candidates < 50) {
        r.notes.push_back("Too few records with a time and a place to search the flow delay; none applied.");
        return;
    }
    r.delayScores = search.score;
    if (search.best < 0) {
        r.notes.push_back(
            "The flow delay could not be scored (no neighbouring passes with yields); none applied.");
        return;
    }
    r.notes.insert(r.notes.end(), search.notes.begin(), search.notes.end());
    // Rounded to the log's time step.
    const double minS = run.param(FilterId::Delay, "min_s");
    const double delay = minS + std::round(search.peak);
    applyShift(run, delay, tolerance);
    r.delaySearched = true;
    run.report(FilterId::Delay).thresholds = {
        {"delay_s", delay},
        {"peak_s", minS + search.peak},
        {"moran_i", search.score[static_cast<std::size_t>(search.best)]}};
    if (search.sampled < search.candidates)
        r.notes.push_back("The flow delay was searched on " + std::to_string(search.sampled) + " of " +
                          std::to_string(search.candidates) +
                          " records (an even sample) with their neighbours in other passes.");
}

}  // namespace tarvel::cleaning
