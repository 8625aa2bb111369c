#include "map/cleaned_log.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <vector>

#include "map/kept_point_bounds.h"

namespace tarvel::map {

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool numeric(const Field* f) { return f && (f->type == FieldType::Integer || f->type == FieldType::Double); }

bool isKept(const NumericColumn& keep, long i) {
    return keep.isNumber(i) && keep.values[static_cast<std::size_t>(i)] == 1;
}

// The kept views made last, so that a file opened again (each choice of a
// field and each run open it) is not filtered again. An entry is known by
// the address of the TV_KEEP column of the open it was made from: that
// column lives in the data an unchanged file's opens share, and the entry's
// view holds that data, so no other open's column can take its address.
struct KeptView {
    const NumericColumn* keep = nullptr;
    Shapefile view;
};
constexpr std::size_t kKeptViews = 4;
std::mutex keptViewsMutex;
std::vector<KeptView> keptViews;  // the most recent last

std::optional<Shapefile> cachedView(const NumericColumn* keep) {
    std::lock_guard lock(keptViewsMutex);
    for (const KeptView& v : keptViews)
        if (v.keep == keep) return v.view;
    return std::nullopt;
}

void storeView(const NumericColumn* keep, const Shapefile& view) {
    std::lock_guard lock(keptViewsMutex);
    if (keptViews.size() == kKeptViews) keptViews.erase(keptViews.begin());
    keptViews.push_back({keep, view});
}

}  // namespace

int columnIndexNamed(const Shapefile& file, const std::string& name) {
    for (int k = 0; k < file.NumFields(); ++k)
        if (sameName(file.FieldByIndex(k)->name, name)) return k;
    return -1;
}

namespace {

// The columns of a cleaned log, from the file's layout alone (nothing read).
std::optional<CleanedLog> cleanedLogColumns(const Shapefile& file) {
    if (!file.IsOpen()) return std::nullopt;
    CleanedLog log;
    log.keepColumn = columnIndexNamed(file, kKeepColumn);
    log.yieldColumn = columnIndexNamed(file, kCleanedYieldColumn);
    if (columnIndexNamed(file, kReasonColumn) < 0 || !numeric(file.FieldByIndex(log.keepColumn)) ||
        !numeric(file.FieldByIndex(log.yieldColumn)))
        return std::nullopt;
    log.records = file.NumShapes();
    return log;
}

}  // namespace

std::optional<CleanedLog> cleanedLogOf(const Shapefile& file) {
    std::optional<CleanedLog> log = cleanedLogColumns(file);
    if (!log) return std::nullopt;
    const NumericColumn& keep = file.NumericCells(log->keepColumn);
    if (static_cast<long>(keep.values.size()) != log->records) return std::nullopt;
    for (long i = 0; i < log->records; ++i) log->kept += isKept(keep, i);
    return log;
}

std::string groupedCount(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

RecordsInUse recordsInUse(const Shapefile& file, RecordChoice choice) {
    // The kept records take the corrected yield next: both columns in one
    // pass over the table.
    if (const std::optional<CleanedLog> columns = cleanedLogColumns(file);
        columns && choice == RecordChoice::KeptOfCleanedLog)
        file.PrefetchNumericCells({columns->keepColumn, columns->yieldColumn});
    RecordsInUse use{file, cleanedLogOf(file), false, {}};
    if (!use.log) return use;
    const CleanedLog& log = *use.log;
    use.note = std::filesystem::path(file.Path()).filename().string() +
               " is a cleaned log: " + groupedCount(log.kept) + " of " + groupedCount(log.records) +
               " records kept";
    if (choice == RecordChoice::Every) {
        use.note += "; every record is used";
        return use;
    }
    if (log.kept == log.records) return use;  // nothing removed: the file is its kept records

    const NumericColumn& keep = file.NumericCells(log.keepColumn);
    if (std::optional<Shapefile> view = cachedView(&keep)) {
        use.records = std::move(*view);
        use.keptOnly = true;
        return use;
    }
    const NumericColumn& yield = file.NumericCells(log.yieldColumn);
    std::vector<long> kept;
    std::vector<double> yields;
    kept.reserve(static_cast<std::size_t>(log.kept));
    yields.reserve(static_cast<std::size_t>(log.kept));
    for (long i = 0; i < log.records; ++i) {
        if (!isKept(keep, i)) continue;
        kept.push_back(i);
        yields.push_back(yield.isNumber(i) ? yield.values[static_cast<std::size_t>(i)]
                                           : std::numeric_limits<double>::quiet_NaN());
    }
    // A point log's kept bounds straight from its .shp, so that its points
    // are read only when drawn.
    const std::optional<Extents> bounds =
        file.IsPointLayer() ? pointBoundsOfRecords(file.Path(), kept, log.records) : std::nullopt;
    if (std::optional<Shapefile> view =
            file.WithRecordsKept(std::move(kept), log.yieldColumn, std::move(yields), bounds)) {
        storeView(&keep, *view);
        use.records = std::move(*view);
        use.keptOnly = true;
    }
    return use;
}

}  // namespace tarvel::map
