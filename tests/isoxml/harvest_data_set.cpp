/*
 * Writes the harvest data set into a folder: the XML texts as the header holds them, and one
 * binary file per time log built by timeLogBytes. The bytes carry no field names, so the value
 * indexes must match the order of the DLV entries in the log's XML, and the optional fields must
 * match its PTN element.
 */
#include "harvest_data_set.h"

#include "task_data_writer.h"

namespace tarvel::test {

void writeHarvestDataSet(const std::filesystem::path& folder) {
    writeFile(folder / "TASKDATA.XML", kTaskDataXml);
    writeFile(folder / "TLG00001.XML", kTimeLog1Xml);
    writeFile(folder / "TLG00002.XML", kTimeLog2Xml);
    writeFile(folder / "TLG00003.XML", kTimeLog3Xml);

    const std::uint16_t day = kLogDay;
    // 14:03:07.250 on; one second apart; the third has no fix.
    writeFile(folder / "TLG00001.BIN",
              timeLogBytes({
                  {50587250,
                   day,
                   52.1234567,
                   5.7654321,
                   4,
                   {{0, 850000}, {1, 175432}, {2, 9500}, {3, 1800}, {4, 1}, {5, 42}}},
                  {50588250, day, 52.1234667, 5.7654421, 4, {{0, 900000}}},
                  {50589250, day, 0, 0, 0, {{3, 2000}}},
                  {50590250, day, 52.1234867, 5.7654621, 4, {{4, 0}}},
              }));
    std::string second = timeLogBytes(
        {
            {50600000, day, 52.125, 5.766, 4, {{0, 2100}, {1, 800000}, {2, 1500}}},
            {50601000, day, 52.1250100, 5.7660100, 4, {{1, 810000}, {2, 1510}}},
            {50602000, day, 52.1250200, 5.7660200, 4, {{0, 2200}, {1, 820000}, {2, 1520}}},
        },
        /*withUp=*/true, /*withSatellites=*/true);
    // The records take 36, 31 and 36 bytes, 103 in all; cutting 3 leaves 100, so 33 bytes of the
    // third remain.
    second.resize(second.size() - kCutBytes);
    writeFile(folder / "TLG00002.BIN", second);
    writeFile(folder / "TLG00003.BIN", timeLogBytes({{36000000, day, 52.12, 5.76, 4, {{0, 1}}}}));
}

}  // namespace tarvel::test
