#include "gui/stats_window/cleaning_tab.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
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
        grid->addWidget(resultBox(b, (*box.first)[i], indexed(box.second, i)), 1, c);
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
        grid->addWidget(resultBox(b, (*pair.first.first)[i], indexed(pair.first.second, i)), 1, c);
        grid->addWidget(resultBox(b, (*pair.second.first)[i], indexed(pair.second.second, i)), 2, c);
        grid->setColumnStretch(c++, 1);
    }
    return grid;
}

// One row per filter: its colour on the map, its name, the records it
// removed and the limits it used; the kept records' colour last.
QGridLayout* filtersGrid(FormBinder& b, stats_form::StatsForm& f, int i) {
    auto* grid = new QGridLayout;
    tightLayout(grid, 0, 1);
    QLabel* name = caption(QStringLiteral("Filter"));
    name->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(name, 0, 1);
    grid->addWidget(headCaption("Removed"), 0, 2);
    grid->addWidget(headCaption("Limits used"), 0, 3);
    for (int k = 0; k < stats_form::kCleanFilterCount; ++k) {
        const auto id = static_cast<cleaning::FilterId>(k);
        const int box = i * stats_form::kCleanFilterCount + k;
        grid->addWidget(swatch(field_cleaning::reasonColor(id)), k + 1, 0);
        grid->addWidget(caption(QString::fromStdString(std::string(cleaning::filterName(id)))), k + 1, 1);
        QLineEdit* count = resultBox(b, f.txtCleanFilterCount[box], indexed("txtCleanFilterCount", box));
        count->setFixedWidth(56);
        grid->addWidget(count, k + 1, 2);
        QLineEdit* limits = resultBox(b, f.txtCleanFilterLimit[box], indexed("txtCleanFilterLimit", box));
        b.addShow([limits] { limits->setToolTip(limits->text()); });  // the whole text where the box is short
        grid->addWidget(limits, k + 1, 3);
    }
    const int last = stats_form::kCleanFilterCount + 1;
    grid->addWidget(swatch(field_cleaning::kKeptColor), last, 0);
    grid->addWidget(caption(QStringLiteral("kept")), last, 1);
    grid->setColumnStretch(3, 1);
    return grid;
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
    grid->addLayout(countsGrid(b, f, i), 0, 0);
    QLabel* retention = b.label(f.lblCleanRetention[i], indexed("lblCleanRetention", i));
    kit::setBoldTextColor(retention, QColor(255, 0, 0));
    retention->setWordWrap(true);
    grid->addWidget(retention, 1, 0);
    auto* tables = new QWidget;
    auto* column = new QVBoxLayout(tables);
    tightLayout(column, 0, 3);
    column->addLayout(figuresGrid(b, f, i));
    column->addLayout(filtersGrid(b, f, i));
    QLabel* notes = b.label(f.lblCleanNotes[i], indexed("lblCleanNotes", i));
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(notes);
    column->addStretch(1);
    auto* map = new AspectBox(b.pictureBox(f.picCleanMap[i], indexed("picCleanMap", i)), f.picCleanMap[i]);
    b.addShow([map] { map->place(); });
    grid->addWidget(new BesideOrBelow(tables, map), 2, 0);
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
