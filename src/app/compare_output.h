#pragma once
// What tarvel-compare prints: every result box in a fixed order (boxes), the
// same as one JSON object (json), or a readable report laid out like the
// window's result tabs (report).
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/compare_options.h"
#include "forms/stats_form/stats_form.h"

namespace tarvel::app {

// A JSON string of the text: quotes, backslashes and control characters
// escaped, a byte that is not UTF-8 as U+FFFD.
std::string jsonString(const std::string& s);

void writeBoxes(std::ostream& out, const stats_form::StatsForm& f, const std::optional<std::string>& message);
// yieldUnit: the yields' unit where known (a "yieldUnit" key in the JSON, a
// line in the report); empty, nothing is added.
void writeJson(std::ostream& out, const stats_form::StatsForm& f, const std::optional<std::string>& message,
               const std::string& yieldUnit = {});
void writeReport(std::ostream& out, const stats_form::StatsForm& f, const std::optional<std::string>& message,
                 const std::string& yieldUnit = {});

// The report of a run that ended with a message: the settings the command
// line gave, then the message (the result boxes would be empty or partial).
void writeMessageReport(std::ostream& out, const CompareOptions& o, const stats_form::StatsForm& f,
                        const std::string& message);

}  // namespace tarvel::app
