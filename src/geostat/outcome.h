#pragma once
// A result or the one-line reason why there is none. The geostatistics
// routines report unusable input this way instead of throwing.
#include <optional>
#include <string>
#include <utility>

namespace tarvel::geostat {

template <class T>
class Outcome {
 public:
  static Outcome success(T value) { return Outcome(std::move(value), {}); }
  static Outcome failure(std::string reason) { return Outcome(std::nullopt, std::move(reason)); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& value() const { return *value_; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  Outcome(std::optional<T> value, std::string reason)
      : value_(std::move(value)), reason_(std::move(reason)) {}
  std::optional<T> value_;
  std::string reason_;
};

}  // namespace tarvel::geostat
