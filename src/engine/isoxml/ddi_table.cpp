/*
 * Holds a compile-time table of data dictionary entries and answers queries on it by number.
 * Lookup is a binary search, so the table has to stay sorted, which an assertion enforces at build
 * time. The yield test builds on the lookup and then goes by the entry's role, so the role given
 * to a new entry also settles whether a task logging it counts as a harvest task. Pointers and
 * spans handed out refer to the static table and stay valid for the whole run.
 */
#include "engine/isoxml/ddi_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tarvel::isoxml {
namespace {

using R = DdiRole;

// Sorted by DDI. Designators, unit symbols and resolutions are the data
// dictionary's (see NOTES-isoxml.md for which entries were checked against
// its published pages). The short names are this program's: upper case,
// at most 10 characters, chosen so that the cleaning's name recognition
// proposes the yield, moisture, speed and width columns by name.
constexpr std::array kTable{
    DdiEntry{0x0043, "Actual Working Width", "mm", 1, "WIDTH", R::WorkingWidth},
    DdiEntry{0x0053, "Volume Per Area Yield", "mm³/m²", 1, "YLD_VOL", R::YieldVolumePerArea},
    DdiEntry{0x0054, "Mass Per Area Yield", "mg/m²", 1, "YLD_MASS", R::YieldMassPerArea},
    DdiEntry{0x0056, "Volume Per Time Yield", "mm³/s", 1, "FLOW_VOL", R::YieldVolumeFlow},
    DdiEntry{0x0057, "Mass Per Time Yield", "mg/s", 1, "FLOW_MASS", R::YieldMassFlow},
    DdiEntry{0x0059, "Yield Total Volume", "L", 1, "TOTAL_VOL", R::None},
    DdiEntry{0x005A, "Yield Total Mass", "kg", 1, "TOTAL_MASS", R::TotalMass},
    DdiEntry{0x0063, "Harvest Moisture", "ppm", 1, "MOISTURE", R::Moisture},
    DdiEntry{0x0074, "Total Area", "m²", 1, "TOTAL_AREA", R::None},
    DdiEntry{0x0075, "Effective Total Distance", "mm", 1, "EFF_DIST", R::None},
    DdiEntry{0x0076, "Ineffective Total Distance", "mm", 1, "INEFF_DIST", R::None},
    DdiEntry{0x0077, "Effective Total Time", "s", 1, "EFF_SECS", R::None},
    DdiEntry{0x0078, "Ineffective Total Time", "s", 1, "INEFF_SECS", R::None},
    DdiEntry{0x008D, "Actual Work State", "", 1, "WORK_STATE", R::WorkState},
    DdiEntry{0x00A1, "Actual Condensed Work State (1-16)", "", 1, "COND_WS", R::None},
    DdiEntry{0x00B5, "Dry Mass Per Area Yield", "mg/m²", 1, "YLD_DRY", R::YieldMassPerArea},
    DdiEntry{0x00B6, "Dry Mass Per Time Yield", "mg/s", 1, "FLOW_DRY", R::YieldMassFlow},
    DdiEntry{0x00B7, "Yield Total Dry Mass", "kg", 1, "TOTAL_DRY", R::TotalMass},
    DdiEntry{0x00B8, "Reference Moisture For Dry Mass", "ppm", 1, "REF_MOIST", R::None},
    DdiEntry{0x00ED, "Actual Header Working Height Status", "", 1, "HDR_STATUS", R::WorkState},
    DdiEntry{0x0106, "Average Crop Moisture", "ppm", 1, "AVG_MOIST", R::None},
    DdiEntry{0x0107, "Average Yield Mass Per Area", "mg/m²", 1, "AVG_YLD", R::None},
    DdiEntry{0x018D, "Actual Speed", "mm/s", 1, "SPEED", R::Speed},
    DdiEntry{0x0190, "Speed Source", "", 1, "SPEED_SRC", R::None},
};

// Equal neighbours pass this test, and findDdi would then return the first of them, so each number
// should be entered once.
static_assert(std::is_sorted(kTable.begin(), kTable.end(),
                             [](const DdiEntry& a, const DdiEntry& b) { return a.ddi < b.ddi; }));
// size() counts bytes, so a letter outside ASCII would take up more than one of the 10.
static_assert(std::all_of(kTable.begin(), kTable.end(), [](const DdiEntry& e) {
    return !e.shortName.empty() && e.shortName.size() <= 10;
}));

}  // namespace

std::string_view roleName(DdiRole role) {
    switch (role) {
        case R::None:
            return "";
        case R::YieldMassPerArea:
            return "yield mass per area";
        case R::YieldVolumePerArea:
            return "yield volume per area";
        case R::YieldMassFlow:
            return "yield mass flow";
        case R::YieldVolumeFlow:
            return "yield volume flow";
        case R::Moisture:
            return "moisture";
        case R::Speed:
            return "speed";
        case R::WorkingWidth:
            return "working width";
        case R::WorkState:
            return "work state";
        case R::TotalMass:
            return "total mass";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a role is added but not named here.
    return "";
}

std::span<const DdiEntry> ddiTable() { return kTable; }

const DdiEntry* findDdi(std::uint16_t ddi) {
    // lower_bound gives the first entry whose number is not below the one sought. That may be a
    // larger number or the end, hence both tests in the return: 0x0055 stops at 0x0056 and gives
    // nullptr.
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), ddi,
                                     [](const DdiEntry& e, std::uint16_t d) { return e.ddi < d; });
    return it != kTable.end() && it->ddi == ddi ? &*it : nullptr;
}

bool isYieldEntry(std::uint16_t ddi) {
    const DdiEntry* e = findDdi(ddi);
    if (!e) return false;
    switch (e->role) {
        case R::YieldMassPerArea:
        case R::YieldVolumePerArea:
        case R::YieldMassFlow:
        case R::YieldVolumeFlow:
        case R::TotalMass:
            return true;
        default:
            // This entry has the role None, so the cases above miss it and it is matched by
            // number. Average Yield Mass Per Area (0x0107) is None too and does not count.
            return e->ddi == 0x0059;  // Yield Total Volume
    }
}

std::string unknownDdiName(std::uint16_t ddi) {
    char text[16];
    // Six characters of prefix and four digits make 10, so the name keeps to the same limit as the
    // table's short names; 0x43 gives DDI_0x0043.
    std::snprintf(text, sizeof text, "DDI_0x%04X", static_cast<unsigned>(ddi));
    return text;
}

}  // namespace tarvel::isoxml
