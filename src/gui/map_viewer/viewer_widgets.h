#pragma once
// The viewer's controls that the statistics window has no use for, bound to
// the form like the kit's: option buttons, drop-down lists that allow no
// typing and refill when opened, and the legend list with check boxes, two
// columns and a swatch of each layer's fill colour (none for a coloured
// layer, whose class rows show its colours).
#include <functional>

#include <QComboBox>
#include <QRadioButton>
#include <QTreeWidget>

#include "forms/form_kit/controls.h"
#include "gui/kit/form_binder.h"
#include "map/map_model.h"
#include "forms/map_viewer/legend_rows.h"

namespace tarvel::gui::map_viewer {

QRadioButton* optionButton(kit::FormBinder& b, form_kit::OptionButton& o, const QString& name,
                           kit::Event onClick);

// onOpen runs (as an event, the form shown after it) just before the list
// opens; onChosen after an item is chosen and written into the form.
QComboBox* dropDownList(kit::FormBinder& b, form_kit::ComboBox& c, const QString& name, kit::Event onOpen,
                        kit::Event onChosen = {});

// The legend, a tree: under each entry the rows of its layer's classes
// (rowsOf(handle)), which collapse and expand; the whole layer name is the
// entry's tip. onCheck runs after the changed check state is written into
// the form; onClick(number) when an entry (1 = top), or a row under it, is
// clicked.
QTreeWidget* legendList(kit::FormBinder& b, form_kit::ListView& legend, const map::MapModel& map,
                        std::function<std::vector<tarvel::map_viewer::LegendRow>(int)> rowsOf,
                        kit::Event onCheck, std::function<void(int)> onClick);
// The icon of a class row: a swatch, or a strip graded through its colours.
QIcon legendRowIcon(const tarvel::map_viewer::LegendRow& row);

}  // namespace tarvel::gui::map_viewer
