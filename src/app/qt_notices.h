#pragma once
// Qt's notices that say nothing to the user of these programs. Without
// XDG_RUNTIME_DIR (a session started without a login, a container, a CI job)
// Qt writes "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ..." to
// stderr and goes on with its default folder; a script's stderr should hold
// only what concerns its run.
namespace tarvel::app {

// Drops that notice; every other message goes to Qt's handler as before.
// Call first in main.
void dropRuntimeDirNotice();

}  // namespace tarvel::app
