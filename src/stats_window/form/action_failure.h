#pragma once
// A failure that ends the user's action with a message box: what was written
// before it stays, and the message says which field and what is wrong.
#include <stdexcept>
#include <string>

namespace tarvel::form {

class ActionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Field 1" / "Field 2" for field index 0 / 1.
inline std::string fieldLabel(int field) { return "Field " + std::to_string(field + 1); }

}  // namespace tarvel::form
