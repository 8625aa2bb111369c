#include "forms/map_viewer/viewer_failure.h"

namespace tarvel::map_viewer {

void runProcedure(ViewerForm& f, const std::function<void()>& body) {
    try {
        body();
    } catch (const ViewerFailure& e) {
        f.prompts.message(f.dialogs, e.what(), e.icon());
    } catch (const form_kit::ActionFailure& e) {
        f.prompts.message(f.dialogs, e.what(), MessageIcon::None);
    } catch (...) {
        // Silent on purpose: the failures the user is told of are the
        // ActionFailures above; any other (out of memory, a layer gone
        // meanwhile) ends the operation as the viewer's operations always
        // have, leaving what was done before it.
    }
}

}  // namespace tarvel::map_viewer
