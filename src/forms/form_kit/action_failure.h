#pragma once
// A failure that ends the user's action with a message box: what was written
// before it stays, and the message says which field and what is wrong.
#include <stdexcept>
#include <string>

namespace tarvel::form_kit {

class ActionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvel::form_kit
