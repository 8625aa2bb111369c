/*
 * Turns a task data set into point layers, one for each time log of the chosen task.
 * readTaskLayers locates and parses TASKDATA.XML, picks a task and hands its time logs to
 * readLayer, which parses the header first because that says how the binary records are laid out.
 * Columns are then set up, position fields before logged entries, and filled record by record, so
 * the vectors of a layer stay equally long. What stops the reading comes back as a failed Outcome;
 * what merely limits the result becomes a note.
 */
#include "engine/isoxml/task_layer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/isoxml/source_files.h"
#include "engine/isoxml/time_log.h"

namespace tarvel::isoxml {
namespace {

// How the raw values of one logged entry become the column's numbers.
struct Scaling {
    // Raw is the default, so an entry without a row in the dictionary table passes through
    // unscaled. The two members below are read only under the kind of the same name.
    enum class Kind { Presentation, Resolution, Raw } kind = Kind::Raw;
    ValuePresentation presentation;
    double resolution = 1;

    // The raw value becomes a double before the offset is added, so values near the int32 limits
    // cannot overflow. With offset 0, scale 0.01 and 1 decimal, raw 1234 gives 12.34, is rounded
    // as 123.4 to 123, and returns 12.3.
    double operator()(std::int32_t raw) const {
        switch (kind) {
            case Kind::Presentation: {
                // The device description presents a value as (raw + offset)
                // × scale with its number of decimals.
                const double v = (raw + presentation.offset) * presentation.scale;
                // The number of decimals comes from the device description; outside 0 to 9 the
                // value is returned unrounded, since an extreme power of ten would ruin the
                // product or the quotient below.
                if (presentation.decimals < 0 || presentation.decimals > 9) return v;
                const double p = std::pow(10.0, presentation.decimals);
                return std::round(v * p) / p;
            }
            case Kind::Resolution:
                return raw * resolution;
            case Kind::Raw:
                return raw;
        }
        return raw;
    }
};

// A time log's file name from TASKDATA.XML is joined to the folder: only
// plain names ("TLG00001") are taken, never a path.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    // Dots and slashes fail the test, so neither ".." nor a subfolder gets through.
    for (char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-') return false;
    return true;
}

// Returns the base itself when it is free, so callers must pass at most 10 characters to keep to
// the column name limit. Otherwise the base is shortened to make room for a number: a second
// "SATELLITES" becomes "SATELLIT_2". The name returned is entered in taken.
std::string uniqueName(std::string base, std::set<std::string>& taken) {
    if (taken.insert(base).second) return base;
    for (int n = 2;; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        std::string name = base.substr(0, 10 - suffix.size()) + suffix;
        if (taken.insert(name).second) return name;
    }
}

std::string hexDdi(std::uint16_t ddi) {
    // The longest text, "0xFFFF", takes 6 characters and the terminator, so 8 bytes are enough.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(ddi));
    return text;
}

// Records whose position status says there is no position: no fix (0),
// error (14), not available (15).
bool withoutPosition(int status) { return status == 0 || status == 14 || status == 15; }

struct TimeLogFiles {
    std::string header, binary;
};

// Finds the header and binary file of one time log. The name is checked before it is joined to the
// folder, and success means that both paths are non-empty.
Outcome<TimeLogFiles> timeLogFiles(const std::string& folder, const std::string& name) {
    using Result = Outcome<TimeLogFiles>;
    const std::string shownFolder = shownPath(folder);
    if (!plainName(name))
        return Result::failure(shownFolder + "/TASKDATA.XML: time log name \"" + name +
                               "\" is not a plain file name");
    TimeLogFiles files{findEntry(folder, name + ".XML"), findEntry(folder, name + ".BIN")};
    if (files.header.empty())
        return Result::failure(shownFolder + "/" + name + ".XML: time log header missing");
    if (files.binary.empty())
        return Result::failure(shownFolder + "/" + name + ".BIN: time log data missing");
    return Result::success(std::move(files));
}

Outcome<TimeLogHeader> readHeader(const std::string& gdalPath) {
    auto text = readWholeFile(gdalPath);
    if (!text) return Outcome<TimeLogHeader>::failure(text.reason());
    return parseTimeLogHeader(*text, shownPath(gdalPath));
}

// The DDIs each task's time logs log, for choosing a harvest task; a time
// log that cannot be read counts as logging nothing (it fails properly when
// its task is read).
std::vector<std::vector<std::uint16_t>> loggedDdis(const TaskFile& file, const std::string& folder) {
    // Indexed like file.tasks, as chooseTask expects; a task without a readable time log keeps an
    // empty list, so the later ones do not shift.
    std::vector<std::vector<std::uint16_t>> ddis(file.tasks.size());
    for (std::size_t t = 0; t < file.tasks.size(); ++t)
        for (const std::string& name : file.tasks[t].timeLogs) {
            auto files = timeLogFiles(folder, name);
            if (!files) continue;
            auto header = readHeader(files->header);
            if (!header) continue;
            for (const LoggedEntry& e : header->entries) ddis[t].push_back(e.ddi);
        }
    return ddis;
}

// The position's own fields kept as columns, in column order.
std::vector<PositionField> addPositionColumns(const TimeLogHeader& header, std::vector<LayerColumn>& columns,
                                              std::set<std::string>& taken) {
    struct Extra {
        PositionField field;
        const char* name;
        const char* designator;
        const char* unit;
    };
    // The order here is the column order, whatever the header says. North and East are absent
    // because they become the layer's coordinates. The names keep within 10 characters, as
    // uniqueName requires.
    static constexpr Extra kExtras[] = {
        {PositionField::Up, "ALTITUDE", "Position Up", "m"},
        {PositionField::Status, "GPS_STATUS", "Position Status", ""},
        {PositionField::Pdop, "PDOP", "PDOP", ""},
        {PositionField::Hdop, "HDOP", "HDOP", ""},
        {PositionField::Satellites, "SATELLITES", "Number Of Satellites", ""},
    };
    std::vector<PositionField> kept;
    for (const Extra& x : kExtras)
        for (PositionField f : header.positionFields)
            if (f == x.field) {
                LayerColumn column;
                column.name = uniqueName(x.name, taken);
                column.designator = x.designator;
                column.unit = x.unit;
                columns.push_back(std::move(column));
                // Pushed together with the column, so kept[i] is the field behind columns[i]. This
                // holds only while columns is empty on entry, as it is in readLayer.
                kept.push_back(f);
            }
    return kept;
}

double positionValue(PositionField field, const TimeLogRecord& r) {
    switch (field) {
        case PositionField::Up:
            return r.up;
        case PositionField::Status:
            return r.status;
        case PositionField::Pdop:
            return r.pdop;
        case PositionField::Hdop:
            return r.hdop;
        case PositionField::Satellites:
            return r.satellites;
        // Covers the fields that have no row in kExtras; addPositionColumns does not return them.
        default:
            return NAN;
    }
}

// One column per DLV of the header, with how its raw values are scaled; the
// notes on entries the table does not know and on those left in the
// dictionary's units go into the layer.
std::vector<Scaling> addEntryColumns(const TaskFile& file, const TimeLogHeader& header, TaskLayer& layer,
                                     std::set<std::string>& taken) {
    // A reference into the layer, used to open the notes, so layer.timeLog must be set before the
    // call.
    const std::string& name = layer.timeLog;
    std::vector<Scaling> scalings;
    std::string inDictionaryUnits;
    // Adds one scaling and one column per entry, even for a repeated DDI, so that a record's DLV
    // index finds both directly.
    for (const LoggedEntry& entry : header.entries) {
        LayerColumn column;
        column.ddi = entry.ddi;
        column.elementId = entry.elementId;
        Scaling scaling;
        if (const DdiEntry* known = findDdi(entry.ddi)) {
            column.name = uniqueName(std::string(known->shortName), taken);
            column.designator = known->designator;
            column.role = known->role;
            // A presentation from the device description wins over the table. The unit is taken
            // from the same source as the scaling, so that numbers and unit agree.
            if (auto p = presentationFor(file, entry.elementId, entry.ddi)) {
                scaling.kind = Scaling::Kind::Presentation;
                scaling.presentation = *p;
                column.unit = p->unit;
            } else {
                scaling.kind = Scaling::Kind::Resolution;
                scaling.resolution = known->resolution;
                column.unit = known->unit;
                inDictionaryUnits += (inDictionaryUnits.empty() ? "" : ", ") + column.name +
                                     (column.unit.empty() ? "" : " " + column.unit);
            }
        } else {
            // An unknown DDI keeps the default scaling, an empty unit and no role. The device
            // description is not asked for a presentation here.
            column.name = uniqueName(unknownDdiName(entry.ddi), taken);
            column.designator = "DDI " + hexDdi(entry.ddi);
            layer.notes.push_back(name + ": DDI " + hexDdi(entry.ddi) +
                                  (entry.elementId.empty() ? "" : " of " + entry.elementId) +
                                  " is not in the dictionary table: column " + column.name +
                                  " holds raw values");
        }
        scalings.push_back(scaling);
        // The column is moved from here, so the notes above had to use its name first.
        layer.columns.push_back(std::move(column));
    }
    if (!inDictionaryUnits.empty())
        layer.notes.push_back(
            name + ": no value presentation in the device description, in the dictionary's units: " +
            inDictionaryUnits);
    return scalings;
}

Outcome<TaskLayer> readLayer(const TaskFile& file, const std::string& folder, const std::string& name) {
    using Result = Outcome<TaskLayer>;
    auto files = timeLogFiles(folder, name);
    if (!files) return Result::failure(files.reason());
    auto header = readHeader(files->header);
    if (!header) return Result::failure(header.reason());
    auto bytes = readWholeFile(files->binary);
    if (!bytes) return Result::failure(bytes.reason());
    const std::string binName = shownPath(files->binary);
    // This call has no failure result: damage at the end of the data shows in the byte counts, and
    // the records before it are still used.
    const TimeLogRecords read = readTimeLogRecords(*header, *bytes);

    TaskLayer layer;
    layer.timeLog = name;
    // Seeded with the time column's name, so that no numeric column can take it.
    std::set<std::string> taken{std::string(kTimeColumn)};
    const std::vector<PositionField> positionColumns = addPositionColumns(*header, layer.columns, taken);
    // Marks where the entry columns begin: DLV index e belongs to column firstEntryColumn + e. It
    // must be taken between the two calls that add columns.
    const std::size_t firstEntryColumn = layer.columns.size();
    const std::vector<Scaling> scalings = addEntryColumns(file, *header, layer, taken);

    // A record lists only the entries it logs: the logs are written so, a
    // value being logged when it changes (or at its own interval), not in
    // every record. An entry absent from a record keeps the value it last
    // had; before its first value it has none (NaN).
    std::vector<double> current(header->entries.size(), NAN);
    std::size_t withoutFix = 0;
    for (const TimeLogRecord& r : read.records) {
        // Done before the position check, so a value logged without a fix still reaches the next
        // point. The index needs no check, as the reader drops a record that names an unknown one.
        // If a record lists an index twice, the later value stays.
        for (const TimeLogRecord::Value& v : r.values) current[v.index] = scalings[v.index](v.raw);
        if (withoutPosition(r.status)) {
            ++withoutFix;
            continue;
        }
        layer.longitude.push_back(r.east);
        layer.latitude.push_back(r.north);
        layer.time.push_back(timeText(r.day, r.msOfDay));
        for (std::size_t c = 0; c < firstEntryColumn; ++c)
            layer.columns[c].values.push_back(positionValue(positionColumns[c], r));
        // Every entry column gets a number for every point kept. If entry 0 is logged as 5 in the
        // first record and entry 1 as 7 in the second, the points hold (5, NaN) and (5, 7), before
        // scaling.
        for (std::size_t e = 0; e < current.size(); ++e)
            layer.columns[firstEntryColumn + e].values.push_back(current[e]);
    }
    if (withoutFix > 0)
        layer.notes.push_back(
            name + ": " + std::to_string(withoutFix) +
            " record(s) without a position fix (status 0, 14 or 15) left out; their values carry "
            "on to the next records");
    if (read.truncatedBytes > 0)
        layer.notes.push_back(binName + ": 1 truncated record dropped (the file ends " +
                              std::to_string(read.truncatedBytes) + " bytes into it)");
    if (read.unreadableBytes > 0)
        layer.notes.push_back(binName + ": a record names DLV index " + std::to_string(read.badIndex) +
                              " and the header has " + std::to_string(header->entries.size()) +
                              ": reading stopped there, " + std::to_string(read.unreadableBytes) +
                              " bytes left unread");
    // Said only when neither note above applies, since those already explain why no record was
    // read.
    if (read.records.empty() && read.truncatedBytes == 0 && read.unreadableBytes == 0)
        layer.notes.push_back(binName + ": no records");
    return Result::success(std::move(layer));
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into columns and is invalid once that
// vector reallocates or is destroyed.
const LayerColumn* TaskLayer::column(std::string_view name) const {
    for (const LayerColumn& c : columns)
        if (c.name == name) return &c;
    return nullptr;
}

// Position columns have the role None, so asking for None may return one of them.
const LayerColumn* TaskLayer::columnFor(DdiRole role) const {
    for (const LayerColumn& c : columns)
        if (c.role == role) return &c;
    return nullptr;
}

std::string timeText(std::uint16_t daysSince1980, std::uint32_t msOfDay) {
    // Days since 1970-01-01, then the civil date (proleptic Gregorian).
    const long long totalMs = (3652LL + daysSince1980) * 86400000LL + msOfDay;
    long long z = totalMs / 86400000LL;
    const long long ms = totalMs % 86400000LL;
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, and 400
    // years always have 146097 days. For 1980-01-01, z is 723120, era 4, doe 138732, yoe 379 and
    // doy 306.
    z += 719468;
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Continuing the example, mp is 10, day 1 and month 1; January
    // and February belong to the next civil year, so 379 + 1600 + 1 gives 1980.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld.%03lld", year, month, day,
                  ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

Outcome<TaskLayers> readTaskLayers(const std::string& path, std::string_view taskId) {
    using Result = Outcome<TaskLayers>;
    auto where = locateTaskData(path);
    if (!where) return Result::failure(where.reason());
    auto text = readWholeFile(where->taskData);
    if (!text) return Result::failure(text.reason());
    auto file = parseTaskData(*text, shownPath(where->taskData));
    if (!file) return Result::failure(file.reason());

    // Scanning the headers of all tasks is worth it only when the choice depends on what they log,
    // that is, with several tasks and no id given.
    const bool needDdis = taskId.empty() && file->tasks.size() > 1;
    auto choice =
        chooseTask(*file, taskId,
                   needDdis ? loggedDdis(*file, where->folder) : std::vector<std::vector<std::uint16_t>>{});
    if (!choice) return Result::failure(shownPath(where->taskData) + ": " + choice.reason());

    TaskLayers out;
    out.tasks = file->tasks;
    out.chosen = choice->index;
    out.notes = file->notes;
    if (!choice->note.empty()) out.notes.push_back(choice->note);
    const Task& task = file->tasks[choice->index];
    // The layer has no columns and no points, but it lets the caller receive the task with a note
    // instead of a failure.
    if (task.timeLogs.empty()) {
        TaskLayer empty;
        empty.notes.push_back("task " + taskLabel(task) + " has no time log: a layer without records");
        out.layers.push_back(std::move(empty));
        return Result::success(std::move(out));
    }
    for (const std::string& name : task.timeLogs) {
        auto layer = readLayer(*file, where->folder, name);
        // One time log that cannot be read fails the whole call, and the layers already read are
        // discarded.
        if (!layer) return Result::failure(layer.reason());
        out.layers.push_back(std::move(layer.value()));
    }
    return Result::success(std::move(out));
}

}  // namespace tarvel::isoxml
