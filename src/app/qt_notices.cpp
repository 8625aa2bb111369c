/*
 * Puts a filter in front of Qt's message handler that drops one notice, known by its opening
 * words.
 */
#include "app/qt_notices.h"

#include <QString>
#include <QtGlobal>

namespace tarvel::app {

namespace {
QtMessageHandler qtHandler = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    qtHandler(type, context, text);
}
}  // namespace

void dropRuntimeDirNotice() {
    // A second call would otherwise store our own handler as qtHandler, which would then call
    // itself without end.
    if (!qtHandler) qtHandler = qInstallMessageHandler(handler);
}

}  // namespace tarvel::app
