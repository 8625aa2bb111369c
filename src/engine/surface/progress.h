#pragma once
// Progress reports and Cancel for the long steps. The callback is called on
// the thread that started the step, with the share done (0 to 1); it returns
// false to cancel. A cancelled step throws Cancelled and leaves nothing
// behind.
#include <functional>
#include <stdexcept>

namespace tarvel::surface {

using ProgressCallback = std::function<bool(double done)>;

struct Cancelled : std::runtime_error {
    Cancelled() : std::runtime_error("Cancelled") {}
};

// A step's part of the whole: reports from 0 to 1 of the step map to from .. to.
class Progress {
public:
    Progress() = default;
    explicit Progress(ProgressCallback callback) : callback_(std::move(callback)) {}

    // False when the user cancelled.
    bool report(double done) const {
        if (!callback_) return true;
        return callback_(from_ + (to_ - from_) * done);
    }
    // Throws Cancelled when the user cancelled.
    void check(double done) const {
        if (!report(done)) throw Cancelled();
    }
    Progress part(double from, double to) const {
        Progress p = *this;
        p.from_ = from_ + (to_ - from_) * from;
        p.to_ = from_ + (to_ - from_) * to;
        return p;
    }

private:
    ProgressCallback callback_;
    double from_ = 0, to_ = 1;
};

}  // namespace tarvel::surface
