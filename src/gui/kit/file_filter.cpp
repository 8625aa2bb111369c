/*
 * Turns pairs of description and patterns into Qt filter entries, leaving out pairs without a
 * pattern.
 */
#include "gui/kit/file_filter.h"

#include <QStringList>

namespace tarvel::gui::kit {

QString qtFileFilter(const std::string& pipeFilter) {
    const QStringList parts = QString::fromStdString(pipeFilter).split(u'|');
    QStringList entries;
    // A last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) p = p.trimmed();
        const QString joined = patterns.join(u' ');
        if (joined.isEmpty()) continue;
        // "Text|*.txt;*.csv" gives the suffix "(*.txt *.csv)" and so the entry "Text (*.txt
        // *.csv)".
        const QString suffix = QStringLiteral("(") + joined + QStringLiteral(")");
        entries << (description.endsWith(suffix) ? description : (description + u' ' + suffix).trimmed());
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace tarvel::gui::kit
