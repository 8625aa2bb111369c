#pragma once
// TASKDATA.XML of an ISO 11783-10 task data set: the tasks (TSK) with their
// time logs (TLG), and the devices (DVC) whose description says how a logged
// value is presented: device elements (DET) refer through DOR to process
// data (DPD), which name a value presentation (DVP: offset, scale, number
// of decimals, unit).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"

namespace tarvel::isoxml {

struct Task {
    std::string id;                     // TSK A, e.g. "TSK1"
    std::string designator;             // TSK B
    std::string status;                 // TSK G (1 planned, 2 running, 3 paused, 4 completed, …)
    std::vector<std::string> timeLogs;  // TLG A of each time log: file names without extension
};

struct ValuePresentation {
    double offset = 0;  // DVP B, added to the raw value
    double scale = 1;   // DVP C, multiplies the sum
    int decimals = 0;   // DVP D
    std::string unit;   // DVP E
};

struct ProcessData {
    int objectId = 0;         // DPD A
    std::uint16_t ddi = 0;    // DPD B
    std::string designator;   // DPD E
    int presentationId = -1;  // DPD F, -1 when it has none
};

struct DeviceElement {
    std::string id;               // DET A, e.g. "DET-1"
    int objectId = 0;             // DET B
    std::string designator;       // DET D
    std::vector<int> objectRefs;  // DOR A of its children
};

struct PresentationEntry {
    int objectId = 0;
    ValuePresentation presentation;
};

struct Device {
    std::string id;          // DVC A
    std::string designator;  // DVC B
    std::vector<DeviceElement> elements;
    std::vector<ProcessData> processData;
    std::vector<PresentationEntry> presentations;
};

struct TaskFile {
    std::vector<Task> tasks;
    std::vector<Device> devices;
    std::vector<std::string> notes;  // what was found and not read
};

// Reads the text of TASKDATA.XML. Fails naming the file when it is not XML,
// its root is not ISO11783_TaskData, or it holds no task.
Outcome<TaskFile> parseTaskData(const std::string& xmlText, const std::string& shownName);

// How the device element `elementId` presents DDI `ddi`: the value
// presentation its process data name, or nullopt when the device
// description gives none.
std::optional<ValuePresentation> presentationFor(const TaskFile& file, std::string_view elementId,
                                                 std::uint16_t ddi);

// The designator of a device element and its device ("Combine / Yield
// sensor"), or "" when no device holds it.
std::string elementName(const TaskFile& file, std::string_view elementId);

struct TaskChoice {
    std::size_t index = 0;  // into TaskFile::tasks
    std::string note;  // why this one, naming the others ("" when the user chose it or it is the only one)
};

// Chooses the task to read: the one with id `wantedId` when given; else the
// only one; else the first harvest task, one whose time logs log a yield
// entry (`loggedDdis[i]` holds the DDIs logged by tasks[i]). Fails naming
// the tasks when `wantedId` names none or no task is a harvest task.
Outcome<TaskChoice> chooseTask(const TaskFile& file, std::string_view wantedId,
                               const std::vector<std::vector<std::uint16_t>>& loggedDdis);

// "TSK1 (Harvest wheat)", or the id alone when the task has no designator.
std::string taskLabel(const Task& task);

// A DDI written as 4 hexadecimal digits ("0054"); nullopt for anything else.
std::optional<std::uint16_t> parseDdi(std::string_view hex);

}  // namespace tarvel::isoxml
