#pragma once
// The data dictionary entries (DDIs) a harvester's yield log uses: each with
// its number, its designator and unit symbol as the public ISO 11783-11 data
// dictionary gives them, the bit resolution of its raw value, a short column
// name for shapefile output and the role the cleaning gives the column.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvel::isoxml {

// What a logged entry means to the cleaning of a yield log.
enum class DdiRole {
    None,
    YieldMassPerArea,    // wet or dry mass per area
    YieldVolumePerArea,  // volume per area
    YieldMassFlow,       // mass per time
    YieldVolumeFlow,     // volume per time
    Moisture,            // crop moisture
    Speed,               // travel speed
    WorkingWidth,        // width actually harvested
    WorkState,           // header down (working) or up
    TotalMass,           // accumulated mass, for a flow check
};

// "yield mass per area", "moisture", "work state", … ("" for None).
std::string_view roleName(DdiRole role);

struct DdiEntry {
    std::uint16_t ddi;
    std::string_view designator;  // as the dictionary writes it
    std::string_view unit;        // unit symbol of the scaled value ("" where the dictionary has none)
    double resolution;            // unit per raw count
    std::string_view shortName;   // at most 10 characters, a dBASE field name
    DdiRole role;
};

// The whole table, by DDI number.
std::span<const DdiEntry> ddiTable();

// The entry of a DDI, or nullptr when the table does not hold it.
const DdiEntry* findDdi(std::uint16_t ddi);

// True for an entry that measures the crop harvested (per area, per time or
// in total): a task that logs one is a harvest task.
bool isYieldEntry(std::uint16_t ddi);

// "DDI_0x00A1": the column name of an entry the table does not hold.
std::string unknownDdiName(std::uint16_t ddi);

}  // namespace tarvel::isoxml
