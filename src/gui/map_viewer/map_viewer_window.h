#pragma once
// The map viewer window frmShapeMap, "Tarvel Statistics": the widgets of the
// viewer form's controls, placed as the layout gives them in twips, bound to
// the controls, each event forwarded to its procedure and the form shown
// again after it. The window owns its form, so closing it discards the map,
// its layers and legend; it is deleted once no wait for "Continue" is left.
#include <memory>

#include <QWidget>

#include "gui/kit/form_binder.h"
#include "gui/kit/qt_dialogs.h"
#include "gui/map_canvas/map_view_widget.h"
#include "gui/map_viewer/viewer_layout.h"
#include "gui/map_viewer/viewer_prompts.h"
#include "forms/map_viewer/status_line.h"
#include "forms/map_viewer/viewer_form.h"

namespace tarvel::gui::map_viewer {

class MapViewerWindow : public QWidget {
    Q_OBJECT
public:
    // A window with Qt's dialogs, or with the given ones (tests).
    explicit MapViewerWindow(QWidget* parent = nullptr);
    MapViewerWindow(form_kit::Dialogs& dialogs, tarvel::map_viewer::ViewerPrompts& prompts,
                    QWidget* parent = nullptr);
    ~MapViewerWindow() override;

    tarvel::map_viewer::ViewerForm& form() { return *form_; }
    void showForm();
    // True from the user's close on; the window is then on its way out.
    bool closed() const { return closed_; }
    // Shows the window in front of the others.
    void bringToFront();

protected:
    void closeEvent(class QCloseEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;

private:
    void build();
    void watchWaits();
    void buildMapArea(QWidget* fraMaps);
    void buildTabs(QWidget* fraMaps);
    void buildLayerButtons(QWidget* fraMapL);
    QWidget* buildClassLists();  // "Classes" and "Colours"; returns their frame
    void bindMap(map_canvas::MapViewWidget* map);
    void afterEvent();
    // The procedure run with the status line's hints (what it needs to act).
    kit::Event hinted(tarvel::map_viewer::Needs needs, kit::Event procedure);
    unsigned pictureRevision();

    kit::QtDialogs qtDialogs_;
    QtViewerPrompts qtPrompts_;
    QtViewerPrompts* waits_ = nullptr;  // the Qt prompts when the window answers them
    std::unique_ptr<tarvel::map_viewer::ViewerForm> form_;
    kit::FormBinder* binder_ = nullptr;
    map_canvas::MapViewWidget* map_ = nullptr;
    class StatusLineWidget* status_ = nullptr;
    std::unique_ptr<ViewerLayout> layout_;
    bool closed_ = false;
    bool pendingDelete_ = false;
    // What the map picture was last painted from, and its revision.
    struct PictureKey {
        unsigned model = 0;
        double cx = 0, cy = 0, scale = 0;
        int w = 0, h = 0;
        bool scaleBar = false, northArrow = false;
        bool operator==(const PictureKey&) const = default;
    } pictureKey_;
    unsigned pictureRevision_ = 0;
};

}  // namespace tarvel::gui::map_viewer
