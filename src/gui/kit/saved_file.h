#pragma once
// Finishing a file written through QSaveFile so that a failed write says the
// system's reason. QSaveFile buffers what it is given: on a full disk the
// writes fail at the flush, which commit() lets pass (it links the short
// file into place). commitWritten flushes first and gives up on any error.
#include <QSaveFile>
#include <QString>

namespace tarvel::gui::kit {

// Why writing `file` failed: the system's words when it gave them ("No
// space left on device"), else `otherwise` (a writer's own text).
QString writeFailure(const QSaveFile& file, const QString& otherwise);

// Flushes and commits `file`; false with the reason, the file then not
// written (an existing one left as it was).
bool commitWritten(QSaveFile& file, QString& reason);

}  // namespace tarvel::gui::kit
