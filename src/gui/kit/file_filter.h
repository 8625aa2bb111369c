#pragma once
// Dialog filters are written as "description|pattern|description|pattern";
// Qt's file dialogs take "description (patterns);;description (patterns)".
#include <QString>
#include <string>

namespace tarvel::gui::kit {

// Each pair becomes one Qt filter entry. Patterns separated by ";" are
// separated by blanks; a description that already ends with its patterns in
// parentheses is kept as it is. An empty text gives an empty filter.
QString qtFileFilter(const std::string& pipeFilter);

}  // namespace tarvel::gui::kit
