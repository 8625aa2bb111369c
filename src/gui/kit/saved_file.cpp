#include "gui/kit/saved_file.h"

#include <cerrno>
#include <system_error>

namespace tarvel::gui::kit {

QString writeFailure(const QSaveFile& file, const QString& otherwise) {
    if (file.error() != QFileDevice::NoError && !file.errorString().isEmpty() &&
        file.errorString() != QStringLiteral("Unknown error"))
        return file.errorString();
    // Some writers (the PDF one) leave the device's text unset: the reason of
    // the write that failed, as the system gave it.
    if (file.error() != QFileDevice::NoError && errno != 0)
        return QString::fromStdString(std::generic_category().message(errno));
    return otherwise.isEmpty() ? QStringLiteral("the file cannot be written") : otherwise;
}

bool commitWritten(QSaveFile& file, QString& reason) {
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        reason = writeFailure(file, QString());
        file.cancelWriting();
        file.commit();  // discards the temporary file
        return false;
    }
    if (file.commit()) return true;
    reason = writeFailure(file, QString());
    return false;
}

}  // namespace tarvel::gui::kit
