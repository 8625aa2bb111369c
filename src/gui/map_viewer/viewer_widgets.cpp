/*
 * Builds Qt widgets for form objects and keeps the two in step. Each builder registers a show
 * function with the binder that copies the form object into the widget, and connects the widget's
 * signals to handlers that run events through the binder. The list handlers write the user's
 * choice or check mark into the form object first, so that the event already finds it there. Show
 * functions block the widget's signals while they write, so that a refresh is not taken for a user
 * action. The lambdas keep references to the binder, the form objects and the map, which must stay
 * alive as long as the lambdas can run.
 */
#include "gui/map_viewer/viewer_widgets.h"

#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include "gui/kit/qt_color.h"

namespace tarvel::gui::map_viewer {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Runs beforeOpen ahead of the base class, so that items changed by the callback are in the list
// before the popup is laid out.
class OpeningList : public QComboBox {
public:
    std::function<void()> beforeOpen;
    void showPopup() override {
        if (beforeOpen) beforeOpen();
        QComboBox::showPopup();
    }
};

// A small square of the layer's fill colour with a dark edge; none for a
// layer without one (an image layer).
QIcon swatch(const map::MapModel& map, int handle) {
    const std::optional<Rgb> fill = map.ShapeLayerFillColor(handle);
    if (!fill) return {};
    QPixmap pixmap(12, 12);
    pixmap.fill(kit::toQColor(*fill));
    QPainter p(&pixmap);
    p.setPen(QColor(64, 64, 64));
    // A one-pixel outline of 11 by 11 covers pixels 0 to 11 both ways, which is the whole 12 by 12
    // icon.
    p.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

// The rows under one entry, made or updated in place so that the entry keeps
// whether it is expanded.
void showRows(QTreeWidgetItem* item, const std::vector<tarvel::map_viewer::LegendRow>& rows) {
    while (item->childCount() > static_cast<int>(rows.size())) delete item->takeChild(item->childCount() - 1);
    // Read before rows are added: only an entry that had no rows is opened below, so one that the
    // user collapsed stays collapsed at the next refresh.
    const bool fresh = item->childCount() == 0;
    while (item->childCount() < static_cast<int>(rows.size())) item->addChild(new QTreeWidgetItem);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        QTreeWidgetItem* row = item->child(static_cast<int>(k));
        // Enabled only: the row can be clicked, but it can be neither selected nor checked by
        // itself.
        row->setFlags(Qt::ItemIsEnabled);
        const QString text = qs(rows[k].text);
        if (row->text(0) != text) row->setText(0, text);
        row->setToolTip(0, text);
        row->setIcon(0, legendRowIcon(rows[k]));
        row->setFirstColumnSpanned(true);
    }
    if (fresh && !rows.empty()) item->setExpanded(true);
}

}  // namespace

QIcon legendRowIcon(const tarvel::map_viewer::LegendRow& row) {
    if (row.colors.empty()) return QIcon();  // a row of text only
    const bool strip = row.kind == tarvel::map_viewer::LegendRow::Kind::Strip;
    QPixmap pixmap(strip ? 30 : 12, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect box(0, 1, pixmap.width() - 1, 10);
    // A strip of one colour takes the plain fill below, since the positions divide by size - 1.
    // Three colours sit at 0, 0.5 and 1.
    if (strip && row.colors.size() > 1) {
        QLinearGradient g(box.topLeft(), box.topRight());
        for (std::size_t i = 0; i < row.colors.size(); ++i)
            g.setColorAt(double(i) / double(row.colors.size() - 1), kit::toQColor(row.colors[i]));
        p.fillRect(box, g);
    } else if (!row.colors.empty()) {
        p.fillRect(box, kit::toQColor(row.colors.front()));
    }
    // A swatch of no colour (what is not drawn) has a dotted edge, unlike white.
    if (!strip && row.colors.empty()) p.setPen(QPen(QColor(64, 64, 64), 1, Qt::DotLine));
    else p.setPen(QColor(64, 64, 64));
    p.drawRect(box);
    p.end();
    QIcon icon;
    icon.addPixmap(pixmap);
    return icon;
}

// The click handler does not write into o: onClick has to set the form's values, because the show
// function takes the check mark from o.value.
QRadioButton* optionButton(kit::FormBinder& b, form_kit::OptionButton& o, const QString& name,
                           kit::Event onClick) {
    auto* w = new QRadioButton;
    w->setObjectName(name);
    QObject::connect(w, &QRadioButton::clicked, &b, [&b, onClick] {
        if (onClick) b.runEvent(onClick);
    });
    b.addShow([w, &o] {
        QSignalBlocker block(w);
        const QString caption = qs(o.caption);
        if (w->text() != caption) w->setText(caption);
        w->setChecked(o.value);
        w->setEnabled(o.enabled);
        w->setToolTip(qs(o.toolTip));
        kit::setShown(w, o.visible);
    });
    return w;
}

QComboBox* dropDownList(kit::FormBinder& b, form_kit::ComboBox& c, const QString& name, kit::Event onOpen,
                        kit::Event onChosen) {
    auto* w = new OpeningList;
    w->setObjectName(name);
    w->setEditable(false);
    w->beforeOpen = [&b, onOpen] {
        if (onOpen) b.runEvent(onOpen);
    };
    // activated comes from the user's choice and not from setCurrentIndex. The index is stored
    // first, so that onChosen reads the new choice.
    QObject::connect(w, &QComboBox::activated, &b, [&b, &c, onChosen](int i) {
        c.SetListIndex(i);
        if (onChosen) b.runEvent(onChosen);
    });
    b.addShow([w, &c] {
        QSignalBlocker block(w);
        // The items go in before the index, which can only select an item that is already there.
        kit::showItems(w, c.items);
        // A text that no item has (left from an earlier list) stays shown as
        // the placeholder of the fixed list.
        w->setCurrentIndex(c.listIndex);
        if (c.listIndex < 0) w->setPlaceholderText(qs(c.text));
        w->setEnabled(c.enabled);
        kit::setShown(w, c.visible);
    });
    return w;
}

// Top-level item i of the tree stands for legend.items[i]. That position is the only link between
// the two, so the handlers and the show function must keep the same order.
QTreeWidget* legendList(kit::FormBinder& b, form_kit::ListView& legend, const map::MapModel& map,
                        std::function<std::vector<tarvel::map_viewer::LegendRow>(int)> rowsOf,
                        kit::Event onCheck, std::function<void(int)> onClick) {
    auto* w = new QTreeWidget;
    w->setObjectName("lvLegend");
    w->setRootIsDecorated(true);
    w->setIndentation(10);
    w->setColumnCount(2);
    w->setUniformRowHeights(true);
    w->setSelectionMode(QAbstractItemView::SingleSelection);
    w->header()->setStretchLastSection(true);
    QObject::connect(w, &QTreeWidget::itemChanged, &b, [&b, w, &legend, onCheck](QTreeWidgetItem* item, int) {
        const int i = w->indexOfTopLevelItem(item);
        // A class row is not a top-level item and gives -1, so its changes end here.
        if (i < 0 || i >= legend.count()) return;
        const bool checked = item->checkState(0) == Qt::Checked;
        // itemChanged also reports new texts, icons and tips. Only a check mark that differs from
        // the form's goes on to onCheck.
        if (legend.items[static_cast<std::size_t>(i)].checked == checked) return;
        legend.items[static_cast<std::size_t>(i)].checked = checked;
        b.runEvent(onCheck);
    });
    QObject::connect(w, &QTreeWidget::itemClicked, &b, [&b, w, onClick](QTreeWidgetItem* item, int) {
        if (item->parent()) item = item->parent();  // a class row stands for its entry
        const int i = w->indexOfTopLevelItem(item);
        if (i >= 0) b.runEvent([onClick, i] { onClick(i + 1); });
    });
    b.addShow([w, &legend, &map, rowsOf] {
        // Needed for more than speed: a new item is still unchecked when its text is set, and the
        // itemChanged handler would write that state into an entry that is checked in the form.
        QSignalBlocker block(w);
        QStringList headers;
        for (const std::string& h : legend.columnHeaders) headers << qs(h);
        w->setHeaderLabels(headers);
        w->setHeaderHidden(headers.isEmpty());
        // Items are reused by position instead of rebuilt, so they stay expanded or collapsed over
        // a refresh. Taking an item out of the tree hands over its ownership, hence the delete.
        while (w->topLevelItemCount() > legend.count())
            delete w->takeTopLevelItem(w->topLevelItemCount() - 1);
        while (w->topLevelItemCount() < legend.count()) w->addTopLevelItem(new QTreeWidgetItem);
        for (int i = 0; i < legend.count(); ++i) {
            const form_kit::ListItem& entry = legend.items[static_cast<std::size_t>(i)];
            QTreeWidgetItem* item = w->topLevelItem(i);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setText(0, qs(entry.text));
            item->setToolTip(0, qs(entry.toolTip.empty() ? entry.text : entry.text + "\n" + entry.toolTip));
            item->setText(1, entry.subItems.empty() ? QString() : qs(entry.subItems[0]));
            item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
            // entry.tag is the layer's handle, both for its rows and for its swatch. Without a
            // rowsOf function an entry simply has no rows.
            const std::vector<tarvel::map_viewer::LegendRow> rows =
                rowsOf ? rowsOf(entry.tag) : std::vector<tarvel::map_viewer::LegendRow>{};
            // A coloured layer is not drawn in its fill colour: its rows show its colours.
            item->setIcon(0, rows.empty() ? swatch(map, entry.tag) : QIcon());
            item->setSelected(i == legend.selected);
            showRows(item, rows);
        }
        if (legend.selectedItem()) w->setCurrentItem(w->topLevelItem(legend.selected));
        else w->clearSelection();
        kit::setShown(w, legend.visible);
    });
    return w;
}

}  // namespace tarvel::gui::map_viewer
