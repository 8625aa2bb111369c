// tarvel-statistics [FIELD1.shp [FIELD2.shp]]
// tarvel-statistics FIELD1.shp FIELD2.shp --yield COL [options of tarvel-compare]
// Opens the statistics window. Files named on the command line are chosen
// for Field 1 and Field 2 at start, as their file buttons would choose them;
// with tarvel-compare's options, each option also sets its control as
// tarvel-compare sets it, so that the window opens with the same choices
// (nothing is pressed).
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QStringList>
#include <QStyleFactory>

#include "app/compare_options.h"
#include "app/compare_run.h"
#include "app/statistics_options.h"
#include "app/qt_notices.h"
#include "app/report_run.h"
#include "app/source_options.h"
#include "app/terminal_text.h"
#include "gui/kit/qt_dialogs.h"
#include "gui/stats_window/stats_window.h"
#include "forms/stats_form/form_events.h"
#include "forms/stats_form/stats_form.h"
#include "common/large_blocks.h"

namespace {

bool hasOptions(const QStringList& args) {
    for (const QString& a : args)
        if (a.startsWith(QStringLiteral("--"))) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tarvel;
    returnLargeBlocksToSystem();
    // --help and --version are answered before the application object is
    // made, which needs a display.
    for (int i = 1; i < argc; ++i) {
        if (app::cli::isHelp(argv[i])) {
            std::fputs(app::statisticsUsageText().c_str(), stdout);
            return 0;
        }
        if (app::cli::isVersion(argv[i])) {
            std::puts(app::cli::versionLine("tarvel-statistics").c_str());
            return 0;
        }
    }
    app::dropRuntimeDirNotice();
    QApplication qtApp(argc, argv);  // takes Qt's own options (-platform, ...) off the list
    QApplication::setApplicationName(QString::fromUtf8(form_kit::kAppTitle));
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);

    const QStringList args = QApplication::arguments().mid(1);
    std::optional<app::CompareOptions> options;
    if (hasOptions(args)) {
        std::vector<std::string> list;
        for (const QString& a : args) list.push_back(a.toStdString());
        const app::ParsedCommandLine cl = app::parseCommandLine(list);
        std::string error = cl.error;
        for (const char* batchOnly : {"--output", "--reset-thresholds"})
            if (args.contains(QString::fromLatin1(batchOnly)))
                error = std::string(batchOnly) + " is tarvel-compare's";
        if (!error.empty()) {
            std::cerr << "tarvel-statistics: " << error << "\n\n" << app::statisticsUsageText();
            return 2;
        }
        for (const auto& w : cl.warnings)
            std::cerr << "tarvel-statistics: warning: " << app::visibleText(w) << '\n';
        options = cl.options;
    } else if (args.size() > 2) {
        std::fputs(app::statisticsUsageText().c_str(), stderr);
        return 2;
    }

    const auto sourceNotes = app::prepareSources(options ? options->sources : map::SourceOptions{},
                                                 "tarvel-statistics", std::cerr);
    gui::kit::QtDialogs dialogs;
    stats_form::StatsForm form(dialogs);
    gui::stats_window::StatsWindow window(form);
    window.setReportWriter(app::saveWindowReport);
    dialogs.setParentWidget(&window);
    dialogs.setBeforeDialog([&window] { window.showForm(); });
    window.placeAtStart();
    window.show();

    // A file that cannot be used is named in the message box.
    if (options) {
        const app::CompareOutcome set = app::setCompareControls(*options, form);
        // --convert-yield without a unit to convert a field's yields from
        // is the command line's fault, as tarvel-compare says.
        if (set.conversionProblem) {
            std::cerr << "tarvel-statistics: " << app::visibleText(*set.conversionProblem) << "\n\n"
                      << app::statisticsUsageText();
            return 2;
        }
        for (const auto& note : set.notes)
            std::cerr << "tarvel-statistics: " << app::visibleText(note) << '\n';
        if (set.columnMessage) dialogs.message(*set.columnMessage);
    } else {
        for (int field = 0; field < args.size(); ++field)
            stats_form::chooseShapefile(form, field, args[field].toStdString());
    }
    window.showForm();
    return QApplication::exec();
}
