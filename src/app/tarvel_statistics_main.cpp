// tarvel-statistics [FIELD1.shp [FIELD2.shp]]
// Opens the statistics window. Files named on the command line are chosen
// for Field 1 and Field 2 at start, as their file buttons would choose them.
#include <cstdio>

#include <QApplication>
#include <QStringList>
#include <QStyleFactory>

#include "app/qt_notices.h"
#include "gui/kit/qt_dialogs.h"
#include "gui/stats_window/stats_window.h"
#include "stats_form/form_events.h"
#include "stats_form/stats_form.h"

namespace {

const char* const kUsage =
    "usage: tarvel-statistics [FIELD1.shp [FIELD2.shp]]\n"
    "Opens the statistics window; the files given are chosen for Field 1 and Field 2.\n";

}  // namespace

int main(int argc, char** argv) {
    tarvel::app::dropRuntimeDirNotice();
    QApplication app(argc, argv);  // takes Qt's own options (-platform, ...) off the list
    QApplication::setApplicationName(QString::fromUtf8(tarvel::form_kit::kAppTitle));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);

    QStringList files = QApplication::arguments().mid(1);
    if (files.contains(QStringLiteral("--help")) || files.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (files.size() > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    tarvel::gui::kit::QtDialogs dialogs;
    tarvel::stats_form::StatsForm form(dialogs);
    tarvel::gui::stats_window::StatsWindow window(form);
    dialogs.setParentWidget(&window);
    dialogs.setBeforeDialog([&window] { window.showForm(); });
    window.placeAtStart();
    window.show();

    // A file that cannot be used is named in the message box.
    for (int field = 0; field < files.size(); ++field)
        tarvel::stats_form::chooseShapefile(form, field, files[field].toStdString());
    window.showForm();
    return QApplication::exec();
}
