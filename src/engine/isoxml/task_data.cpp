/*
 * Parses task data XML into a TaskFile of tasks and devices, then answers questions on it: which
 * task to read, and how an element's values are named and presented. A device's elements, process
 * data and presentations are kept as flat lists linked by object ids; parsing resolves no links,
 * and presentationFor follows them on demand. Numbers that are missing or malformed fall back to
 * defaults, while unparsable XML, a missing root element or the lack of any task makes parsing
 * fail.
 */
#include "engine/isoxml/task_data.h"

#include <charconv>

#include "engine/isoxml/ddi_table.h"
#include "engine/isoxml/xml_text.h"

namespace tarvel::isoxml {
namespace {

// The whole text must be one number: "", "12mm" and a value too large for int all give the
// fallback. from_chars accepts neither leading spaces nor a plus sign.
int intOr(const std::string& text, int fallback) {
    int value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// from_chars expects a decimal point whatever the locale, which strtod would not.
double numberOr(const std::string& text, double fallback) {
    double value = fallback;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

Device readDevice(const CPLXMLNode* dvc) {
    Device device;
    device.id = attributeOr(dvc, "A");
    device.designator = attributeOr(dvc, "B");
    for (const CPLXMLNode* det : children(dvc, "DET")) {
        DeviceElement element;
        element.id = attributeOr(det, "A");
        element.objectId = intOr(attributeOr(det, "B"), 0);
        element.designator = attributeOr(det, "D");
        for (const CPLXMLNode* dor : children(det, "DOR"))
            element.objectRefs.push_back(intOr(attributeOr(dor, "A"), -1));
        device.elements.push_back(std::move(element));
    }
    for (const CPLXMLNode* dpd : children(dvc, "DPD")) {
        ProcessData data;
        data.objectId = intOr(attributeOr(dpd, "A"), -1);
        // A DDI that cannot be read is kept as 0xFFFF, so the entry stays in the list.
        data.ddi = parseDdi(attributeOr(dpd, "B")).value_or(0xFFFF);
        data.designator = attributeOr(dpd, "E");
        // -1 marks an entry without a presentation, which presentationFor passes over.
        data.presentationId = intOr(attributeOr(dpd, "F"), -1);
        device.processData.push_back(std::move(data));
    }
    for (const CPLXMLNode* dvp : children(dvc, "DVP")) {
        PresentationEntry entry;
        entry.objectId = intOr(attributeOr(dvp, "A"), -1);
        entry.presentation.offset = numberOr(attributeOr(dvp, "B"), 0);
        entry.presentation.scale = numberOr(attributeOr(dvp, "C"), 1);
        entry.presentation.decimals = intOr(attributeOr(dvp, "D"), 0);
        entry.presentation.unit = attributeOr(dvp, "E");
        device.presentations.push_back(std::move(entry));
    }
    return device;
}

// The device holding element `elementId`, and the element.
std::pair<const Device*, const DeviceElement*> findElement(const TaskFile& file, std::string_view elementId) {
    // The first match in file order wins. The pointers lead into `file`, so they hold only while
    // it lives and its device and element lists stay unchanged.
    for (const Device& device : file.devices)
        for (const DeviceElement& element : device.elements)
            if (element.id == elementId) return {&device, &element};
    return {nullptr, nullptr};
}

bool logsYield(const std::vector<std::uint16_t>& ddis) {
    for (std::uint16_t ddi : ddis)
        if (isYieldEntry(ddi)) return true;
    return false;
}

// The labels of the tasks other than number `except`, parted by commas. An `except` equal to the
// number of tasks leaves none out, which is how chooseTask lists them all in its failures.
std::string labels(const TaskFile& file, std::size_t except) {
    std::string text;
    for (std::size_t i = 0; i < file.tasks.size(); ++i) {
        if (i == except) continue;
        if (!text.empty()) text += ", ";
        text += taskLabel(file.tasks[i]);
    }
    return text;
}

}  // namespace

std::optional<std::uint16_t> parseDdi(std::string_view hex) {
    // At most four hex digits keep the value within 0xFFFF, so the cast at the end loses nothing.
    // "0053" gives 0x53; "0x53" is refused, because from_chars takes no prefix and stops at the x.
    if (hex.empty() || hex.size() > 4) return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string taskLabel(const Task& task) {
    return task.designator.empty() ? task.id : task.id + " (" + task.designator + ")";
}

Outcome<TaskFile> parseTaskData(const std::string& xmlText, const std::string& shownName) {
    using Result = Outcome<TaskFile>;
    auto document = parseXml(xmlText, shownName);
    if (!document) return Result::failure(document.reason());
    const CPLXMLNode* root = topElement(*document, "ISO11783_TaskData");
    if (!root) return Result::failure(shownName + ": not task data (no ISO11783_TaskData element)");
    TaskFile file;
    for (const CPLXMLNode* tsk : children(root, "TSK")) {
        Task task;
        task.id = attributeOr(tsk, "A");
        task.designator = attributeOr(tsk, "B");
        task.status = attributeOr(tsk, "G");
        for (const CPLXMLNode* tlg : children(tsk, "TLG")) task.timeLogs.push_back(attributeOr(tlg, "A"));
        file.tasks.push_back(std::move(task));
    }
    for (const CPLXMLNode* dvc : children(root, "DVC")) file.devices.push_back(readDevice(dvc));
    // Task data may be split into external files (XFR); those are not read.
    if (const auto refs = children(root, "XFR"); !refs.empty()) {
        std::string names;
        for (const CPLXMLNode* xfr : refs) names += (names.empty() ? "" : ", ") + attributeOr(xfr, "A");
        // A note and not a failure: the tasks and devices of this file are still returned. If it
        // holds no task of its own, the failure below is returned instead.
        file.notes.push_back(shownName + " refers to external files that are not read: " + names);
    }
    if (file.tasks.empty()) return Result::failure(shownName + ": holds no task (TSK)");
    return Result::success(std::move(file));
}

// Follows the links from the element to its object references, from these to the process data with
// the wanted DDI, and on to the presentation. For example, an element referring to object 5,
// process data 5 with DDI 0x0053 and presentation id 9 lead to presentation 9. The search stays
// within the device holding the element.
std::optional<ValuePresentation> presentationFor(const TaskFile& file, std::string_view elementId,
                                                 std::uint16_t ddi) {
    const auto [device, element] = findElement(file, elementId);
    if (!element) return std::nullopt;
    for (int ref : element->objectRefs)
        for (const ProcessData& data : device->processData) {
            // A reference may also name an object that is not process data or that carries another
            // DDI; the search then goes on, and nullopt results only when no reference leads to a
            // presentation.
            if (data.objectId != ref || data.ddi != ddi || data.presentationId < 0) continue;
            for (const PresentationEntry& entry : device->presentations)
                if (entry.objectId == data.presentationId) return entry.presentation;
        }
    return std::nullopt;
}

std::string elementName(const TaskFile& file, std::string_view elementId) {
    const auto [device, element] = findElement(file, elementId);
    if (!element) return "";
    if (device->designator.empty()) return element->designator;
    // Both designators give a name such as "Combine / Header"; if one is empty, the other stands
    // alone.
    return element->designator.empty() ? device->designator
                                       : device->designator + " / " + element->designator;
}

// Picks a task in three steps: the wanted id if one is given, the only task if there is just one,
// else the first in file order that logs a yield. loggedDdis[i] has to belong to file.tasks[i].
// The first two steps do not look at the logged entries, so a task without a yield can be chosen
// that way.
Outcome<TaskChoice> chooseTask(const TaskFile& file, std::string_view wantedId,
                               const std::vector<std::vector<std::uint16_t>>& loggedDdis) {
    using Result = Outcome<TaskChoice>;
    if (!wantedId.empty()) {
        for (std::size_t i = 0; i < file.tasks.size(); ++i)
            if (file.tasks[i].id == wantedId) return Result::success({i, ""});
        return Result::failure("no task " + std::string(wantedId) + "; the task data holds " +
                               labels(file, file.tasks.size()));
    }
    if (file.tasks.size() == 1) return Result::success({0, ""});
    // The second bound allows for a list shorter than the tasks; those beyond its end are passed
    // over like tasks that log no yield.
    for (std::size_t i = 0; i < file.tasks.size() && i < loggedDdis.size(); ++i)
        if (logsYield(loggedDdis[i]))
            return Result::success({i, "task " + taskLabel(file.tasks[i]) +
                                           " read, the first harvest task; the others: " + labels(file, i)});
    return Result::failure("none of the tasks logs a yield: choose one by its id among " +
                           labels(file, file.tasks.size()));
}

}  // namespace tarvel::isoxml
