#pragma once
// The progress bar of a long viewer operation, shown from the start of a
// scope to its end, whatever ends the work.
#include <string>

#include "engine/surface/progress.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::map_viewer {

class ProgressShown {
public:
    ProgressShown(ViewerPrompts& prompts, const std::string& text) : prompts_(prompts) {
        prompts_.beginProgress(text);
    }
    ~ProgressShown() { prompts_.endProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

    // The engine's progress, reported to the bar; false from the bar (the
    // user pressed Cancel) stops the work.
    surface::Progress progress() const {
        return surface::Progress([&prompts = prompts_](double done) { return prompts.reportProgress(done); });
    }

private:
    ViewerPrompts& prompts_;
};

}  // namespace tarvel::map_viewer
