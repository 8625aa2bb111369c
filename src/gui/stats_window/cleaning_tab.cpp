#include "gui/stats_window/cleaning_tab.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "forms/field_cleaning/reason_map.h"
#include "gui/kit/window_look.h"
#include "gui/stats_window/result_panels.h"

namespace tarvel::gui::stats_window {

namespace {

constexpr int kCleaningPanel = 8;

// Holds a picture box at the aspect of its user frame, as large as fits and
// centred, so that a field keeps its shape.
class AspectBox : public QWidget {
public:
    AspectBox(QWidget* child, const form_kit::PictureBox& box) : child_(child), box_(box) {
        child_->setParent(this);
        setMinimumSize(120, 120);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // 220 pixels wide and as high as the field's shape asks, within 120 .. 480.
    QSize sizeHint() const override {
        return {220, std::clamp(static_cast<int>(std::lround(220 / aspect())), 120, 480)};
    }
    void place() {
        if (aspect() != shownAspect_) {
            shownAspect_ = aspect();
            updateGeometry();
        }
        QRect r = rect();
        if (r.width() > aspect() * r.height())
            r.setWidth(static_cast<int>(std::lround(aspect() * r.height())));
        else r.setHeight(static_cast<int>(std::lround(r.width() / aspect())));
        r.moveCenter(rect().center());
        child_->setGeometry(r);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    double aspect() const {
        const form_kit::UserFrame& fr = box_.frame();
        const double w = std::abs(fr.right - fr.left), h = std::abs(fr.top - fr.bottom);
        return w > 0 && h > 0 ? w / h : 1.0;
    }
    QWidget* child_;
    const form_kit::PictureBox& box_;
    double shownAspect_ = 1.0;
};

QLabel* swatch(Rgb colour) {
    auto* l = new QLabel;
    l->setFixedSize(10, 10);
    l->setAutoFillBackground(true);
    kit::setBackground(l, colour);
    return l;
}

// A result box no wider than its figures need where the page is wide (a
// maximised window), so that the figures stay together.
constexpr int kWidestResultBox = 130;
QLineEdit* sensiblyWide(QLineEdit* box) {
    box->setMaximumWidth(kWidestResultBox);
    return box;
}

// A grid held at the left, its columns no wider than their boxes allow.
QWidget* leftHeld(QLayout* grid) {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    tightLayout(row, 0, 0);
    row->addLayout(grid);
    row->addStretch(1);
    return holder;
}

QLabel* headCaption(const char* text) {
    QLabel* l = caption(QString::fromLatin1(text));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    l->setWordWrap(true);  // "Flow delay (s)" on two lines where the page is narrow
    return l;
}

// Read, kept, removed, the share removed and the delay, each under its caption.
QGridLayout* countsGrid(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* grid = new QGridLayout;
    tightLayout(grid, 0, 1);
    const std::pair<const char*, std::pair<std::array<form_kit::TextBox, 2>*, const char*>> boxes[] = {
        {"Read", {&f.txtCleanRead, "txtCleanRead"}},
        {"Kept", {&f.txtCleanKept, "txtCleanKept"}},
        {"Removed", {&f.txtCleanRemoved, "txtCleanRemoved"}},
        {"Removed %", {&f.txtCleanShare, "txtCleanShare"}},
        {"Flow delay (s)", {&f.txtCleanDelay, "txtCleanDelay"}},
    };
    int c = 0;
    for (const auto& [text, box] : boxes) {
        grid->addWidget(headCaption(text), 0, c);
        grid->addWidget(sensiblyWide(resultBox(b, (*box.first)[i], indexed(box.second, i))), 1, c);
        grid->setColumnStretch(c++, 1);
    }
    return grid;
}

// Mean, SD, CV and Moran's I of the yields before and after.
QGridLayout* figuresGrid(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* grid = new QGridLayout;
    tightLayout(grid, 0, 1);
    using Pair = std::pair<std::array<form_kit::TextBox, 2>*, const char*>;
    const std::pair<const char*, std::pair<Pair, Pair>> columns[] = {
        {"Mean",
         {{&f.txtCleanMeanBefore, "txtCleanMeanBefore"}, {&f.txtCleanMeanAfter, "txtCleanMeanAfter"}}},
        {"SD", {{&f.txtCleanSDBefore, "txtCleanSDBefore"}, {&f.txtCleanSDAfter, "txtCleanSDAfter"}}},
        {"CV", {{&f.txtCleanCVBefore, "txtCleanCVBefore"}, {&f.txtCleanCVAfter, "txtCleanCVAfter"}}},
        {"Moran's I",
         {{&f.txtCleanMoranBefore, "txtCleanMoranBefore"}, {&f.txtCleanMoranAfter, "txtCleanMoranAfter"}}},
    };
    grid->addWidget(caption(QStringLiteral("Before")), 1, 0);
    grid->addWidget(caption(QStringLiteral("After")), 2, 0);
    int c = 1;
    for (const auto& [text, pair] : columns) {
        grid->addWidget(headCaption(text), 0, c);
        grid->addWidget(sensiblyWide(resultBox(b, (*pair.first.first)[i], indexed(pair.first.second, i))), 1,
                        c);
        grid->addWidget(sensiblyWide(resultBox(b, (*pair.second.first)[i], indexed(pair.second.second, i))),
                        2, c);
        grid->setColumnStretch(c++, 1);
    }
    return grid;
}

// One row per filter: its colour on the map, its name, the records it
// removed and a bar of them (scaled to the largest count) and the limits it
// used, the text wrapped to the
// page's width; the kept records' colour last.
QGridLayout* filtersGrid(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* grid = new QGridLayout;
    tightLayout(grid, 0, 1);
    QLabel* name = caption(QStringLiteral("Filter"));
    name->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(name, 0, 1);
    grid->addWidget(headCaption("Removed"), 0, 2, 1, 2);
    grid->addWidget(headCaption("Limits used"), 0, 4);
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        const auto id = static_cast<cleaning::FilterId>(k);
        const int box = i * stats_form::kCleanFilterCount + k;
        grid->addWidget(swatch(field_cleaning::reasonColor(id)), k + 1, 0);
        grid->addWidget(caption(QString::fromStdString(std::string(cleaning::filterName(id)))), k + 1, 1);
        QLineEdit* count = resultBox(b, f.txtCleanFilterCount[box], indexed("txtCleanFilterCount", box));
        count->setFixedWidth(56);
        grid->addWidget(count, k + 1, 2);
        auto* bar = b.pictureBox(f.picCleanBar[box], indexed("picCleanBar", box));
        bar->setFixedSize(64, 12);
        grid->addWidget(bar, k + 1, 3);
        // The limits as a wrapping text, so that a long one shows whole.
        auto* limits = new QLabel;
        limits->setObjectName(indexed("txtCleanFilterLimit", box));
        limits->setWordWrap(true);
        limits->setMinimumWidth(60);
        limits->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        limits->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form_kit::TextBox& text = f.txtCleanFilterLimit[box];
        b.addShow([limits, &text] {
            const QString shown = QString::fromStdString(text.text);
            if (limits->text() != shown) limits->setText(shown);
        });
        grid->addWidget(limits, k + 1, 4);
    }
    const int last = stats_form::kCleanFilterCount + 1;
    grid->addWidget(swatch(field_cleaning::kKeptColor), last, 0);
    grid->addWidget(caption(QStringLiteral("kept")), last, 1);
    grid->setColumnStretch(4, 1);
    return grid;
}

// The flow delay search's curve, its caption under it; both hidden when no
// delay was searched.
QWidget* delayChart(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    tightLayout(column, 0, 1);
    auto* curve = b.pictureBox(f.picCleanDelay[i], indexed("picCleanDelay", i));
    curve->setFixedHeight(70);
    curve->setMaximumWidth(360);
    column->addWidget(curve);
    QLabel* text = b.label(f.lblCleanDelay[i], indexed("lblCleanDelay", i));
    text->setWordWrap(true);
    column->addWidget(text);
    return holder;
}

// The tables and the map side by side where the page is wide enough for
// both, else the map under the tables, so that at the window's start size
// the figures and limits get the page's whole width.
class BesideOrBelow : public QWidget {
public:
    BesideOrBelow(QWidget* tables, QWidget* map)
        : map_(map), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
        tightLayout(layout_, 0, 3);
        layout_->addWidget(tables);
        layout_->addWidget(map);
        arrange();
    }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

private:
    static constexpr int kBesideWidth = 600;
    // Below the tables, the map no higher than the page shows at the start
    // size, so that the whole field is seen at once.
    static constexpr int kBelowHeight = 230;
    void arrange() {
        const bool beside = width() >= kBesideWidth;
        const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (layout_->direction() == direction && arranged_) return;
        arranged_ = true;
        layout_->setDirection(direction);
        layout_->setStretch(0, beside ? 3 : 0);
        layout_->setStretch(1, beside ? 2 : 1);
        map_->setMaximumHeight(beside ? QWIDGETSIZE_MAX : kBelowHeight);
    }
    QWidget* map_;
    QBoxLayout* layout_;
    bool arranged_ = false;
};

QGroupBox* fieldFrame(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* frame = new QGroupBox(QString::fromLatin1(i == 0 ? "Field 1" : "Field 2"));
    frame->setObjectName(indexed("fraCleaning", i));
    kit::setBackground(frame, i == 0 ? stats_form::kField1Color : stats_form::kField2Color);
    auto* grid = new QGridLayout(frame);
    tightLayout(grid, 3, 3);
    // The counts across the frame, the retention line under them; below,
    // the figures, the filters and the notes beside (or above) the map.
    grid->addWidget(leftHeld(countsGrid(b, f, i)), 0, 0);
    QLabel* retention = b.label(f.lblCleanRetention[i], indexed("lblCleanRetention", i));
    kit::setBoldTextColor(retention, QColor(255, 0, 0));
    retention->setWordWrap(true);
    grid->addWidget(retention, 1, 0);
    auto* tables = new QWidget;
    auto* column = new QVBoxLayout(tables);
    tightLayout(column, 0, 3);
    column->addWidget(leftHeld(figuresGrid(b, f, i)));
    column->addLayout(filtersGrid(b, f, i));
    column->addWidget(delayChart(b, f, i));
    QLabel* notes = b.label(f.lblCleanNotes[i], indexed("lblCleanNotes", i));
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(notes);
    column->addStretch(1);
    auto* map = new AspectBox(b.pictureBox(f.picCleanMap[i], indexed("picCleanMap", i)), f.picCleanMap[i]);
    b.addShow([map] { map->place(); });
    // The line on the removed records beyond the map's frame, under it.
    auto* mapColumn = new QWidget;
    auto* mapLayout = new QVBoxLayout(mapColumn);
    tightLayout(mapLayout, 0, 1);
    mapLayout->addWidget(map, 1);
    QLabel* outside = b.label(f.lblCleanOutside[i], indexed("lblCleanOutside", i));
    outside->setWordWrap(true);
    outside->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mapLayout->addWidget(outside);
    grid->addWidget(new BesideOrBelow(tables, mapColumn), 2, 0);
    grid->setRowStretch(2, 1);
    return frame;
}

}  // namespace

QWidget* cleaningPage(FormBinder& b, stats_form::StatsForm& f, const WindowActions& actions,
                      std::array<QWidget*, stats_form::kResultPanelCount>& panels) {
    QFrame* panel = capturePanel(kCleaningPanel, panels);
    auto* layout = new QVBoxLayout(panel);
    tightLayout(layout, 3, 2);
    layout->addWidget(fieldFrame(b, f, 0));
    layout->addWidget(fieldFrame(b, f, 1));
    layout->addStretch(1);
    // Scrolls down, as "Spatial" does, so the page asks the window for no
    // more room than the other tabs.
    QScrollArea* scroll = downScrolling(panel);
    return pageWithSaveButtons(scroll, b, f, actions, {kCleaningPanel});
}

}  // namespace tarvel::gui::stats_window
