#pragma once
// A task data set read as point layers: one layer per time log of the
// chosen task, one point per logged position (longitude/latitude, WGS 84),
// the position's time as text, and one numeric column per logged data
// dictionary entry, scaled to its unit as the device description presents
// it. Plain data; the map and the cleaning take it from here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"
#include "engine/isoxml/ddi_table.h"
#include "engine/isoxml/task_data.h"

namespace tarvel::isoxml {

struct LayerColumn {
    std::string name;        // short name, at most 10 characters, unique in its layer
    std::string designator;  // the dictionary's designator ("DDI 0x00A1" for one the table does not know)
    std::string unit;        // unit of the values ("" when none is known)
    std::optional<std::uint16_t> ddi;  // none for the position's own fields (status, PDOP, …)
    std::string elementId;             // the device element that logs it
    DdiRole role = DdiRole::None;
    std::vector<double> values;  // one per record; NaN before the entry's first logged value
};

struct TaskLayer {
    std::string timeLog;  // "TLG00001", "" for the empty layer of a task without time logs
    std::vector<double> longitude, latitude;
    std::vector<std::string> time;  // "YYYY-MM-DD HH:MM:SS.mmm"
    std::vector<LayerColumn> columns;
    std::vector<std::string> notes;

    std::size_t size() const { return time.size(); }
    // The column of that short name, or nullptr.
    const LayerColumn* column(std::string_view name) const;
    // The first column with that role, or nullptr.
    const LayerColumn* columnFor(DdiRole role) const;
};

struct TaskLayers {
    std::vector<Task> tasks;  // every task of the data set, for a list to choose from
    std::size_t chosen = 0;   // index of the task read
    std::vector<TaskLayer> layers;
    std::vector<std::string> notes;  // about the data set and the choice of task
};

// The name of the text column holding each record's time.
inline constexpr std::string_view kTimeColumn = "TIME";

// Reads the task data set at `path` (a folder, its TASKDATA.XML, or a .zip
// holding it): the task `taskId` when given, else the only task or the first
// harvest task (with a note naming the others). Fails with a one-line message
// naming the file at fault: no TASKDATA.XML, a task id it does not hold, a
// time log whose header or binary file is missing, a header that is not one.
// What can still be read opens with a note: a truncated last record (dropped
// and counted), a DDI the table does not know (raw values), a task without
// time logs (one layer without records).
Outcome<TaskLayers> readTaskLayers(const std::string& path, std::string_view taskId = {});

// "2024-08-15 14:03:07.250" for a record's day (since 1980-01-01) and time
// of day in milliseconds.
std::string timeText(std::uint16_t daysSince1980, std::uint32_t msOfDay);

}  // namespace tarvel::isoxml
