// tarvel-clean-score CLEANED.shp TRUTH.csv: how a cleaning did against a
// simulated log's truth: per artefact kind the records and the share
// removed (and by which filters), the share of good records removed, and the
// mean of the true, the logged and the kept delay-corrected yields.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "map/shapefile.h"

namespace {

// Scans the fields in order and takes the first whose name matches exactly; -1 means absent, which
// main turns into an error exit.
int column(const tarvel::map::Shapefile& f, const char* name) {
    for (int c = 0; c < f.NumFields(); ++c)
        if (f.FieldByIndex(c)->name == name) return c;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvel-clean-score CLEANED.shp TRUTH.csv\n");
        return 2;
    }
    tarvel::map::Shapefile f;
    if (!f.Open(argv[1])) {
        std::fprintf(stderr, "%s\n", f.ErrorMsg(f.LastErrorCode()).c_str());
        return 1;
    }
    const int keepColumn = column(f, "TV_KEEP"), reasonColumn = column(f, "TV_REASON"),
              yieldColumn = column(f, "TV_YIELD");
    if (keepColumn < 0 || reasonColumn < 0 || yieldColumn < 0) {
        std::fprintf(stderr, "%s has no TV_KEEP, TV_REASON and TV_YIELD\n", argv[1]);
        return 1;
    }
    const auto& keep = f.NumericCells(keepColumn);
    const auto& corrected = f.NumericCells(yieldColumn);
    std::ifstream truth(argv[2]);
    std::string line;
    // The first line is dropped unparsed, so the truth file has to begin with a header line.
    std::getline(truth, line);
    // Each removed record adds one to exactly one entry of by, so the counts in by sum to removed.
    struct Kind {
        long records = 0, removed = 0;
        std::map<std::string, long> by;
    };
    std::map<std::string, Kind> kinds;
    double trueSum = 0, loggedSum = 0, keptSum = 0;
    long count = 0, keptCount = 0;
    while (std::getline(truth, line)) {
        std::stringstream s(line);
        std::string record, kind, trueText, loggedText;
        std::getline(s, record, ',');
        std::getline(s, kind, ',');
        std::getline(s, trueText, ',');
        std::getline(s, loggedText, ',');
        // The first column is the zero-based index of the record in the shapefile; std::stol
        // throws if it doesn't start with a number.
        const long i = std::stol(record);
        // The first index past the last shape ends the reading, so rows after it count nowhere;
        // this relies on rows in ascending order.
        if (i >= f.NumShapes()) break;
        Kind& k = kinds[kind];
        ++k.records;
        const auto at = static_cast<std::size_t>(i);
        if (keep.values[at] == 0) {
            ++k.removed;
            // Trailing blanks are cut so that padded and unpadded forms of one reason share a
            // counter.
            std::string reason = f.CellText(reasonColumn, i);
            while (!reason.empty() && reason.back() == ' ') reason.pop_back();
            ++k.by[reason];
        } else if (corrected.isNumber(i)) {
            // A kept record without a numeric TV_YIELD still counts in its kind's records but
            // stays out of the kept mean.
            keptSum += corrected.values[at];
            ++keptCount;
        }
        // The true and logged sums take in removed records too, unlike the kept sum.
        trueSum += std::stod(trueText);
        loggedSum += std::stod(loggedText);
        ++count;
    }
    std::printf("| kind | records | removed | share | first filters |\n|---|---|---|---|---|\n");
    for (const auto& [name, k] : kinds) {
        std::string by;
        // Lists the reasons in the map's alphabetical order, not by size, for example "a 3, b 12".
        for (const auto& [reason, n] : k.by)
            by += (by.empty() ? "" : ", ") + reason + " " + std::to_string(n);
        std::printf("| %s | %ld | %ld | %.1f %% | %s |\n", name.c_str(), k.records, k.removed,
                    k.records ? 100.0 * static_cast<double>(k.removed) / static_cast<double>(k.records) : 0.0,
                    by.c_str());
    }
    long bad = 0, badRemoved = 0;
    for (const auto& [name, k] : kinds)
        if (name != "good") bad += k.records, badRemoved += k.removed;
    // With no good rows, operator[] inserts an empty Kind, and the zero checks below then print
    // 0.00 %. Doing this after the table loop keeps that empty kind out of the table.
    const Kind& good = kinds["good"];
    std::printf(
        "\ngood records removed: %ld of %ld (%.2f %%); artefact records removed: %ld of %ld (%.1f %%)\n",
        good.removed, good.records,
        good.records ? 100.0 * static_cast<double>(good.removed) / static_cast<double>(good.records) : 0.0,
        badRemoved, bad, bad ? 100.0 * static_cast<double>(badRemoved) / static_cast<double>(bad) : 0.0);
    const double trueMean = trueSum / static_cast<double>(count);
    const double loggedMean = loggedSum / static_cast<double>(count);
    const double keptMean = keptSum / static_cast<double>(keptCount);
    // The percentages are deviations from the true mean: true 5.0 and logged 5.2 give 100 * (1.04
    // - 1), printed as +4.00 %.
    std::printf("mean: true %.4f, logged %.4f (%+.2f %%), kept corrected %.4f (%+.2f %%)\n", trueMean,
                loggedMean, 100 * (loggedMean / trueMean - 1), keptMean, 100 * (keptMean / trueMean - 1));
    return 0;
}
