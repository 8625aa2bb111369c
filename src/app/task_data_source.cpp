/*
 * Lets ISOXML task data open as a point layer. readTaskData first checks by name whether the path
 * could be task data, then has the engine read the task's time logs, picks one and converts it
 * with tableOf into the map component's table. Nothing here is reached until
 * registerTaskDataSource has handed readTaskData to the map component, so that call has to come
 * before the first input is opened.
 */
#include "app/task_data_source.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/isoxml/task_layer.h"
#include "map/vector_source.h"

namespace tarvel::app {

namespace {

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 names pass through unchanged.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// A folder, a .zip or a TASKDATA.XML file: what the task data reader takes.
bool looksLikeTaskData(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code passed, the checks below answer false for a path that does not exist
    // instead of throwing.
    std::error_code ec;
    const fs::path p(path);
    if (lower(p.filename().string()) == "taskdata.xml") return fs::is_regular_file(p, ec);
    if (lower(p.extension().string()) == ".zip") return fs::is_regular_file(p, ec);
    if (!fs::is_directory(p, ec)) return false;
    // Only the folder's direct entries are looked at; an entry named TASKDATA counts as well as
    // the XML file, in any case of letters.
    for (const fs::directory_entry& e : fs::directory_iterator(p, ec)) {
        const std::string name = lower(e.path().filename().string());
        if (name == "taskdata.xml" || name == "taskdata") return true;
    }
    return false;
}

map::SourceTable tableOf(const isoxml::TaskLayer& layer, std::vector<std::string> notes) {
    map::SourceTable t;
    t.driver = "ISOXML";
    const std::size_t n = layer.size();
    // fields, units, numbers and texts run in parallel, one entry per column. The time column
    // therefore gets an empty numbers entry and each numeric column an empty texts entry; leaving
    // one out would shift the columns after it.
    t.fields.push_back({std::string(isoxml::kTimeColumn), map::FieldType::String, 23, 0});
    t.units.emplace_back();
    t.numbers.emplace_back();
    t.texts.emplace_back();
    for (const std::string& time : layer.time) t.texts.back().push(time);
    for (const isoxml::LayerColumn& c : layer.columns) {
        t.fields.push_back({c.name, map::FieldType::Double, 19, 6});
        // The unit the values are scaled to (the device's presentation or
        // the dictionary's) goes with the column, for the yield unit.
        t.units.push_back(c.unit);
        t.numbers.push_back(c.values);
        t.texts.emplace_back();
    }
    t.points.reserve(n);
    // Longitude is x and latitude y, in the order of the axes in the system's text below.
    for (std::size_t i = 0; i < n; ++i) t.points.push_back({layer.longitude[i], layer.latitude[i]});
    t.isNull.assign(n, false);
    t.systemWkt =
        R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],AXIS["Longitude",EAST],AXIS["Latitude",NORTH],AUTHORITY["EPSG","4326"]])";
    // The notes on the whole read come first, then those of the chosen layer.
    t.notes = std::move(notes);
    for (const std::string& note : layer.notes) t.notes.push_back(note);
    return t;
}

std::optional<Outcome<map::SourceTable>> readTaskData(const std::string& path, const std::string& layerName,
                                                      const map::SourceOptions& options) {
    // nullopt says that the path is not this reader's kind; a failure says that it is, but cannot
    // be used.
    if (!looksLikeTaskData(path)) return std::nullopt;
    Outcome<isoxml::TaskLayers> read = isoxml::readTaskLayers(path, options.task);
    if (!read) return Outcome<map::SourceTable>::failure(read.reason(), map::Shapefile::NotVectorData);
    const isoxml::TaskLayers& layers = read.value();
    if (layers.layers.empty())
        return Outcome<map::SourceTable>::failure("its task has no time log.", map::Shapefile::NoLayer);
    std::vector<std::string> notes = layers.notes;
    std::size_t chosen = 0;
    if (!layerName.empty()) {
        // Case is ignored, so tlg00001 finds TLG00001.
        const auto it =
            std::find_if(layers.layers.begin(), layers.layers.end(),
                         [&](const isoxml::TaskLayer& l) { return lower(l.timeLog) == lower(layerName); });
        // The message lists the time logs there are, so that the user can name one of them.
        if (it == layers.layers.end()) {
            std::string names;
            for (const isoxml::TaskLayer& l : layers.layers) names += (names.empty() ? "" : ", ") + l.timeLog;
            return Outcome<map::SourceTable>::failure(
                "its task has no time log \"" + layerName + "\" (its time logs: " + names + ").",
                map::Shapefile::NoLayer);
        }
        chosen = static_cast<std::size_t>(it - layers.layers.begin());
    } else if (layers.layers.size() > 1) {
        // Without a name the first time log is read. The list starts at index 1, so with TLG00001,
        // TLG00002 and TLG00003 the note names the last two as the others.
        std::string others;
        for (std::size_t i = 1; i < layers.layers.size(); ++i)
            others += (others.empty() ? "" : ", ") + layers.layers[i].timeLog;
        notes.push_back("time log " + layers.layers[0].timeLog + " read; the others: " + others +
                        " (name one as PATH:TLGnnnnn).");
    }
    return Outcome<map::SourceTable>::success(tableOf(layers.layers[chosen], std::move(notes)));
}

}  // namespace

void registerTaskDataSource() {
    // Several calls, even from different threads, register the reader a single time.
    static std::once_flag once;
    std::call_once(once, [] { map::registerSourceReader(readTaskData); });
}

}  // namespace tarvel::app
