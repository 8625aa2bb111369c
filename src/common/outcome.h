#pragma once
// The engines' one result type: a value, or the one-line reason why there is
// none, or the mark that the user cancelled the work (no value, no reason).
// The geostatistics and the contour map report unusable input and failures
// this way instead of throwing; the procedure that called them decides what
// the user sees.
#include <optional>
#include <string>
#include <utility>

namespace tarvel {

template <class T>
class Outcome {
public:
    static Outcome success(T value) { return Outcome(std::move(value), {}, false); }
    static Outcome failure(std::string reason) { return Outcome(std::nullopt, std::move(reason), false); }
    static Outcome cancel() { return Outcome(std::nullopt, {}, true); }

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

private:
    Outcome(std::optional<T> value, std::string reason, bool cancelled)
        : value_(std::move(value)), reason_(std::move(reason)), cancelled_(cancelled) {}
    std::optional<T> value_;
    std::string reason_;
    bool cancelled_ = false;
};

}  // namespace tarvel
