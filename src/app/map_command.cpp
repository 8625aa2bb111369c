/*
 * Runs the map viewer from a command line without a window. The arguments become a script, which
 * is played on a new viewer form whose dialogs and prompts are answered from the script. What the
 * run had to say goes to the error stream, and then the picture, the export and the state are
 * written, each only when asked for. An output that cannot be written sets the exit status to 1
 * without stopping the ones after it.
 */
#include "app/map_command.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include "app/source_options.h"
#include "app/cli/option_table.h"
#include "app/map_run.h"
#include "app/map_state.h"
#include "gui/map_canvas/map_decorations.h"
#include "gui/map_canvas/map_render.h"
#include "gui/kit/saved_file.h"
#include "gui/map_export/map_file_export.h"
#include "map/system_info.h"
#include "forms/map_viewer/viewer_events.h"

namespace tarvel::app {

// Painting text needs a Qt application; without a display, Qt's offscreen
// platform serves.
void ensureGuiApplication() {
    // An application that exists already, such as one made by a test, is used as it is.
    if (QCoreApplication::instance()) return;
    // Must come before the application is constructed, because Qt picks its platform there. The
    // last argument 0 keeps a value that is already set.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt keeps referring to argc and argv for as long as the application lives, so all three are
    // static.
    static int argc = 1;
    static char name[] = "tarvel-map";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);  // lives as long as the process
    (void)app;
}

namespace {

// Writes the picture whole or not at all; empty, or why it could not be
// written (a full disk: the system's reason).
std::string savePicture(const QImage& image, const std::string& path, const char* format) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an earlier picture in place.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return gui::kit::writeFailure(file, QString()).toStdString();
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // The reason is fetched before the file is cancelled, while its error still belongs to the
        // failed write. After cancelWriting, commit discards the temporary file.
        const std::string why = gui::kit::writeFailure(file, writer.errorString()).toStdString();
        file.cancelWriting();
        file.commit();
        return why;
    }
    QString why;
    return gui::kit::commitWritten(file, why) ? std::string() : why.toStdString();
}

// Only the ASCII letters of the last four characters are folded, so "field.BMP" counts, and a name
// shorter than four characters does not.
bool endsWithBmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".bmp";
}

}  // namespace

int runTarvelMap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedMapCommandLine cl = parseMapCommandLine(args);
    if (cl.help) {
        out << mapUsageText();
        return 0;
    }
    if (cl.version) {
        out << cli::versionLine("tarvel-map") << '\n';
        return 0;
    }
    if (!cl.error.empty()) {
        err << "tarvel-map: " << cl.error << "; see tarvel-map --help\n";
        return 2;
    }
    // Declared before the form they are handed to, so that they outlive it.
    form_kit::ScriptedDialogs dialogs;
    map_viewer::ScriptedPrompts prompts;
    auto form = std::make_unique<map_viewer::ViewerForm>(dialogs, prompts);
    map_viewer::Form_Load(*form);
    // Set before the script runs, so it holds from the first file added, wherever the option stood
    // on the command line.
    form->allRecords = cl.script.allRecords;
    const auto sourceNotes = prepareSources(cl.script.sources, "tarvel-map", err);
    const MapScriptNotes notes = runMapScript(cl.script, *form, dialogs, prompts);
    // Some faults of the command line show only while the script runs. They end the run with
    // status 2 before any output is written.
    if (notes.usageError) {
        err << "tarvel-map: " << *notes.usageError << "; see tarvel-map --help\n";
        return 2;
    }
    for (const auto& [handle, note] : form->cleanedLogNotes) err << "tarvel-map: " << note << '\n';
    for (const std::string& n : notes.notes) err << "tarvel-map: " << n << '\n';
    for (const std::string& n : notes.notFound) err << "tarvel-map: " << n << '\n';
    for (const std::string& m : dialogs.messages) err << "tarvel-map: message: " << m << '\n';
    // A name that finds nothing fails the run as a message box does, and the
    // state lists it with the messages, so that it does not pass for a
    // success.
    std::vector<std::string> messages = dialogs.messages;
    messages.insert(messages.end(), notes.notFound.begin(), notes.notFound.end());
    // Ordinary notes do not count here; only message boxes and names not found make the status 1.
    int status = messages.empty() ? 0 : 1;

    if (cl.script.imagePath) {
        ensureGuiApplication();
        form->Map1.RefreshImages();
        QImage image = gui::map_canvas::renderMap(form->Map1, form->Map1.view, Qt::white);
        // A plain picture has no scale bar or north arrow unless asked for, whereas the export
        // below has both unless they are switched off.
        const gui::map_canvas::Decorations d{cl.script.scaleBar.value_or(false),
                                             cl.script.northArrow.value_or(false),
                                             map::systemInfo(form->Map1.MapSystem()).metresPerUnit,
                                             gui::map_canvas::occupiedPixels(form->Map1, form->Map1.view)};
        // Without layers there is nothing to measure, so the decorations are left out even when
        // asked for.
        if (form->Map1.NumLayers() > 0 && (d.scaleBar || d.northArrow)) {
            QPainter p(&image);
            gui::map_canvas::paintDecorations(p, form->Map1.view, QRectF(image.rect()), d);
        }
        const std::string& path = *cl.script.imagePath;
        if (const std::string why = savePicture(image, path, endsWithBmp(path) ? "BMP" : "PNG");
            !why.empty()) {
            err << "tarvel-map: cannot write the picture " << path << ": " << why << '\n';
            status = 1;
        }
    }
    if (cl.script.exportPath) {
        ensureGuiApplication();
        form->Map1.RefreshImages();
        gui::map_export::PageOptions o;
        o.dpi = cl.script.dpi;
        o.title = cl.script.title;
        o.scaleBar = cl.script.scaleBar.value_or(true);
        o.northArrow = cl.script.northArrow.value_or(true);
        o.page = cl.script.page;
        // An empty reason means that the export succeeded.
        const std::string reason = gui::map_export::writeMapFile(*form, *cl.script.exportPath, o);
        if (!reason.empty()) {
            err << "tarvel-map: Cannot save " << *cl.script.exportPath << ": " << reason << '\n';
            status = 1;
        }
    }
    if (cl.script.statePath) {
        if (*cl.script.statePath == "-") {
            // The state carries the messages of the script's run; failures to write the picture or
            // the export are only on the error stream and in the status.
            writeMapState(out, *form, messages);
            out.flush();
        } else {
            // Cleared so that an old error is not given as the reason for this file.
            errno = 0;
            std::ofstream file(*cl.script.statePath, std::ios::binary);
            if (file) writeMapState(file, *form, messages);
            // Closing flushes the buffer, so the test below covers opening, writing and the final
            // flush together.
            if (file) file.close();
            if (!file) {
                // Copied at once, since the output that follows may change errno.
                const int why = errno;
                err << "tarvel-map: cannot write the state " << *cl.script.statePath
                    << (why ? ": " + std::generic_category().message(why) : std::string()) << '\n';
                status = 1;
            }
        }
    }
    return status;
}

}  // namespace tarvel::app
