/*
 * Takes a yield log through a fixed sequence of filter steps and gathers the outcome. After a
 * check of the column lengths, one RunState is built over the input, the settings and the result,
 * and the steps work on that shared state in turn. Facts about the log's order are worked out
 * between the steps, at set points of the sequence. The yield figures of the untouched log are
 * computed beside the steps, those of the kept records after the last one.
 */
#include "engine/cleaning/clean.h"

#include <cmath>
#include <future>
#include <stdexcept>
#include <system_error>

#include "engine/cleaning/order_clock.h"
#include "engine/cleaning/run_state.h"

namespace tarvel::cleaning {
namespace {

// An empty optional column stands for a role without a column and passes; a filled one needs one
// entry per yield. Positions have no such way out: 3 yields with empty x throw.
void checkLengths(const CleanInput& in) {
    const std::size_t n = in.yield.size();
    auto optional = [&](const std::vector<double>& v, const char* what) {
        if (!v.empty() && v.size() != n)
            throw std::invalid_argument(std::string("The ") + what +
                                        " values do not match the yields in number.");
    };
    if (in.x.size() != n || in.y.size() != n)
        throw std::invalid_argument("The positions do not match the yields in number.");
    optional(in.time, "time");
    optional(in.pass, "pass");
    optional(in.speed, "speed");
    optional(in.swath, "swath");
    optional(in.moisture, "moisture");
    optional(in.heading, "heading");
}

using FilterStep = void (*)(RunState&);
// Indexed by the FilterId's number, so the entries must stand in that enum's order.
constexpr FilterStep kSteps[kFilterCount] = {positionFilter, delayFilter, headerFilter,   passEndsFilter,
                                             speedFilter,    swathFilter, moistureFilter, overlapFilter,
                                             globalFilter,   localFilter};

}  // namespace

CleanResult clean(const CleanInput& input, const CleaningSettings& settings) {
    checkLengths(input);
    const std::size_t n = input.size();
    CleanResult r;
    // The state before filtering: all kept, no reason, each yield from its own record.
    r.keep.assign(n, 1);
    r.reason.assign(n, -1);
    r.correctedYield = input.yield;
    r.yieldSource.resize(n);
    for (std::size_t i = 0; i < n; ++i) r.yieldSource[i] = static_cast<long>(i);
    for (const FilterSettings& f : settings.filters) r.filters.push_back({f.id, f.on, f.parameters, {}, 0});
    r.notes = input.notes;
    r.read = static_cast<long>(n);

    // The figures of the log as it stands need nothing of the filters: they
    // are worked out beside them.
    std::future<YieldFigures> before;
    try {
        // Reads only the input, which the filters leave alone; they write to r.
        before =
            std::async(std::launch::async, [&input] { return yieldFigures(input, input.yield, nullptr); });
    } catch (const std::system_error&) {
        // With no thread to be had, the work runs inside before.get() instead.
        before =
            std::async(std::launch::deferred, [&input] { return yieldFigures(input, input.yield, nullptr); });
    }
    RunState run(input, settings, r);
    findStretches(run);
    for (int k = 0; k < kFilterCount; ++k) {
        const auto id = static_cast<FilterId>(k);
        // What the later filters need of the log's order, once the GPS
        // fliers are out.
        if (id == FilterId::Delay) findPasses(run);
        if (id == FilterId::Speed) findUsualSwath(run);
        if (!settings[id].on) {
            if (id == FilterId::Delay)
                r.notes.push_back("The delay filter is off: the yields stay where they were logged.");
            continue;
        }
        kSteps[k](run);
    }
    r.speedUnit = speedUnitOf(run);
    // keep holds 1 or 0, so the sum is the count.
    for (std::size_t i = 0; i < n; ++i) r.kept += r.keep[i];
    r.removed = r.read - r.kept;
    r.before = before.get();
    r.after = yieldFigures(input, r.correctedYield, &r.keep);
    return r;
}

std::string everyRecordRemovedMessage(int fieldNumber) {
    return "Cleaning removed every record of Field " + std::to_string(fieldNumber) + ".";
}

std::string everyRecordRemovedMessage(const std::string& path) {
    return "Cleaning removed every record of " + path + ".";
}

}  // namespace tarvel::cleaning
