#pragma once
// Finding a column named on a command line, the same for tarvel-compare and
// tarvel-map: by its name in any letter case of any script ("ertragö" finds
// "ERTRAGÖ"), else by its 0-based index; and, for a name not found, the
// nearest name, as a likely misspelling.
#include <optional>
#include <string>
#include <vector>

namespace tarvel::app {

// Whether two UTF-8 names are equal without regard to the case of any letter.
bool sameColumnName(const std::string& a, const std::string& b);

// The indices of the names equal to col without regard to case.
std::vector<int> columnsNamed(const std::vector<std::string>& names, const std::string& col);

// The index of col among names: the first name equal to it without regard to
// case, else col read as a 0-based index (digits only, below the count);
// -1 when neither.
int columnIndex(const std::vector<std::string>& names, const std::string& col);

// The name nearest to col (fewest letters added, dropped, changed or two
// neighbours swapped, case ignored) when it is near enough to be a misspelling of it: at most two
// letters apart and fewer than half of col's letters.
std::optional<std::string> nearestColumnName(const std::vector<std::string>& names, const std::string& col);

// "A, B, C"; "none" for no names.
std::string columnNameList(const std::vector<std::string>& names);

// "no column COL in FILE; did you mean NEAR? Columns: A, B, C" (the question
// only when a name is near).
std::string noColumnMessage(const std::vector<std::string>& names, const std::string& col,
                            const std::string& file);

}  // namespace tarvel::app
