#pragma once
// One time log of a task: its header TLGnnnnn.XML (a TIM element whose PTN
// and DLV children say what each binary record holds) and its records in
// TLGnnnnn.BIN, little-endian:
//   time of day, ms (uint32) and days since 1980-01-01 (uint16);
//   the position fields the PTN holds as empty attributes, in this order:
//   north, east (int32, 1e-7 degree), up (int32, mm), status (uint8),
//   PDOP, HDOP (uint16, 0.1), satellites (uint8), GPS time (uint32, ms),
//   GPS date (uint16, days since 1980-01-01);
//   a count (uint8) and that many pairs of DLV index (uint8, the DLV's place
//   in the header) and value (int32).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/outcome.h"

namespace tarvel::isoxml {

enum class PositionField : std::uint8_t { North, East, Up, Status, Pdop, Hdop, Satellites, GpsTime, GpsDate };

struct LoggedEntry {
    std::uint16_t ddi = 0;  // DLV A
    std::string elementId;  // DLV C, the device element that logs it
};

struct TimeLogHeader {
    std::vector<PositionField> positionFields;  // those in each record, in record order
    std::vector<LoggedEntry> entries;           // indexed by the records' DLV index
};

// Reads a header's text. Fails naming the file when it is not XML, has no
// TIM, its TIM does not log the time (A=""), it has no PTN, or its PTN does
// not log north and east.
Outcome<TimeLogHeader> parseTimeLogHeader(const std::string& xmlText, const std::string& shownName);

struct TimeLogRecord {
    std::uint32_t msOfDay = 0;
    std::uint16_t day = 0;       // days since 1980-01-01
    double north = 0, east = 0;  // degrees
    double up = 0;               // metres, when logged
    int status = -1;             // position status, -1 when not logged
    double pdop = 0, hdop = 0;
    int satellites = -1;
    struct Value {
        std::uint8_t index;
        std::int32_t raw;
    };
    std::vector<Value> values;  // the DLVs this record logs
};

struct TimeLogRecords {
    std::vector<TimeLogRecord> records;  // every whole record, in file order
    // A last record cut short (the file ends inside it): its bytes, never
    // read as numbers; 0 when the file ends after a whole record.
    std::size_t truncatedBytes = 0;
    // A record naming a DLV index the header does not have: the reading
    // stops there (the records' boundaries after it are unknown); these are
    // the bytes left from that record on, 0 when none.
    std::size_t unreadableBytes = 0;
    int badIndex = -1;  // the index found, -1 when none
};

// Reads the binary records as the header describes them.
TimeLogRecords readTimeLogRecords(const TimeLogHeader& header, std::string_view bytes);

}  // namespace tarvel::isoxml
