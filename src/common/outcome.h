#pragma once
// The engines' one result type: a value, or the one-line reason why there is
// none, or the mark that the user cancelled the work (no value, no reason).
// The geostatistics, the cleaning's input and the contour map report unusable
// input and failures this way instead of throwing; the procedure that called
// them decides what the user sees. The map component uses it inside, behind
// its error codes.
//
// Where an engine's step has no value to give (a file written) or is a part
// of a larger job, it throws std::runtime_error whose what() is that one-line
// reason, said in its header (surface::Cancelled, also a runtime_error, for
// the user's Cancel); the job's entry turns both into an Outcome. A
// std::logic_error (std::invalid_argument, std::out_of_range) marks a
// caller's broken precondition, not a failure of the user's data.
#include <optional>
#include <string>
#include <utility>

namespace tarvel {

template <class T>
class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), {}, 0, false); }
    // code: where the caller tells failures apart, which one this is (the
    // map component's error codes); 0 otherwise.
    static Outcome failure(std::string reason, int code = 0) {
        return Outcome(std::nullopt, std::move(reason), code, false);
    }
    static Outcome cancel() { return Outcome(std::nullopt, {}, 0, true); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    bool cancelled() const { return cancelled_; }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    // Empty when ok() or cancelled().
    const std::string& reason() const { return reason_; }
    int code() const { return code_; }

private:
    Outcome(std::optional<T> value, std::string reason, int code, bool cancelled)
        : value_(std::move(value)), reason_(std::move(reason)), code_(code), cancelled_(cancelled) {}
    std::optional<T> value_;
    std::string reason_;
    int code_ = 0;
    bool cancelled_ = false;
};

// The value of a step that has none to give: Outcome<Done> is done, or why not.
struct Done {};

}  // namespace tarvel
