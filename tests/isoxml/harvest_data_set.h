#pragma once
// The hand-made task data set the tests read: a tillage task (TSK1, one time
// log of the header's work state) and a harvest task (TSK2) with two time
// logs of a combine whose device description presents yield, moisture and
// working width (value presentations with scale, offset and decimals) and
// leaves speed and work state in the dictionary's units; the first log has
// an entry the dictionary table does not know (0xE001) and a record without
// a position fix, the second ends inside its last record.
#include <filesystem>
#include <string>

namespace tarvel::test {

inline constexpr const char* kTaskDataXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<ISO11783_TaskData VersionMajor="4" VersionMinor="3" DataTransferOrigin="2">
<TSK A="TSK1" B="Tillage" G="4"><TLG A="TLG00003"/></TSK>
<TSK A="TSK2" B="Harvest wheat" G="4"><TLG A="TLG00001"/><TLG A="TLG00002"/></TSK>
<DVC A="DVC-1" B="Combine" D="00000000000000">
<DET A="DET-1" B="1" C="1" D="Combine" E="0" F="0"><DOR A="10"/><DOR A="11"/><DOR A="13"/><DOR A="16"/></DET>
<DET A="DET-2" B="2" C="2" D="Header" E="1" F="1"><DOR A="12"/><DOR A="14"/></DET>
<DPD A="10" B="0054" C="1" D="8" E="Yield" F="100"/>
<DPD A="11" B="0063" C="1" D="8" E="Moisture" F="101"/>
<DPD A="12" B="0043" C="1" D="8" E="Working width" F="102"/>
<DPD A="13" B="018D" C="1" D="8" E="Speed"/>
<DPD A="14" B="008D" C="1" D="8" E="Work state"/>
<DPD A="16" B="005A" C="1" D="8" E="Total mass" F="103"/>
<DVP A="100" B="0" C="0.01" D="1" E="kg/ha"/>
<DVP A="101" B="0" C="0.0001" D="1" E="%"/>
<DVP A="102" B="-500" C="0.001" D="2" E="m"/>
<DVP A="103" B="0" C="1" D="0" E="kg"/>
</DVC>
</ISO11783_TaskData>
)";

// North, east, status; yield, moisture, width, speed, work state, unknown.
inline constexpr const char* kTimeLog1Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TIM A="" D="4"><PTN A="" B="" D=""/>
<DLV A="0054" B="" C="DET-1"/><DLV A="0063" B="" C="DET-1"/><DLV A="0043" B="" C="DET-2"/>
<DLV A="018D" B="" C="DET-1"/><DLV A="008D" B="" C="DET-2"/><DLV A="E001" B="" C="DET-1"/></TIM>
)";

// North, east, up, status, satellites; speed, yield, total mass.
inline constexpr const char* kTimeLog2Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TIM A="" D="4"><PTN A="" B="" C="" D="" G=""/>
<DLV A="018D" B="" C="DET-1"/><DLV A="0054" B="" C="DET-1"/><DLV A="005A" B="" C="DET-1"/></TIM>
)";

inline constexpr const char* kTimeLog3Xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<TIM A="" D="4"><PTN A="" B="" D=""/><DLV A="008D" B="" C="DET-2"/></TIM>
)";

// The day of every record: 2024-08-15, days since 1980-01-01.
inline constexpr int kLogDay = 16298;
// Bytes cut off the end of TLG00002.BIN, inside its third record.
inline constexpr int kCutBytes = 3;

// Writes TASKDATA.XML and the three time logs (XML and BIN) into `folder`.
void writeHarvestDataSet(const std::filesystem::path& folder);

}  // namespace tarvel::test
