#include "engine/cleaning/column_roles.h"

#include <cctype>

namespace tarvel::cleaning {
namespace {

constexpr std::array<std::string_view, kRoleCount> kRoleNames{"yield", "time",     "pass",   "speed",
                                                              "swath", "moisture", "heading"};

struct Recognition {
    std::vector<std::string_view> exact;  // whole names, best first
    std::vector<std::string_view> parts;  // parts of names, best first
};

// Upper-case names as yield monitors' exports write them.
const std::array<Recognition, kRoleCount>& recognitions() {
    static const std::array<Recognition, kRoleCount> r{{
        {{"YLD_VOL_DR", "DRY_YIELD", "YIELD_DRY", "YLD_DRY", "YIELD", "YLD_VOL", "YLD", "VRYIELDVOL",
          "YLD_MASS_D", "YIELD_VOL", "YLD_MASS_W", "YIELD_T_HA", "ERTRAG"},
         {"YLD_VOL", "YIELD", "YLD", "ERTRAG"}},
        {{"TIME", "DATETIME", "DATE_TIME", "TIMESTAMP", "TIME_STAMP", "ISOTIME", "GPS_TIME", "GPSTIME",
          "SECONDS", "ZEIT"},
         {"TIME", "ZEIT"}},
        {{"PASS_NUM", "PASSNUM", "PASS", "PASS_ID", "PASSID", "PASS_NO", "PASSNO"}, {"PASS"}},
        {{"SPEED", "VELOCITY", "GND_SPEED", "GROUNDSPEED", "SPEED_MPH", "SPEED_KMH", "VEHICLSPEED", "SPD"},
         {"SPEED", "VELOC"}},
        {{"SWATH_WDTH", "SWATH_WIDTH", "SWATHWIDTH", "SWATH", "SWTH_WDTH", "SWATH_M", "SWATH_FT", "WIDTH"},
         {"SWATH", "SWTH", "WIDTH"}},
        {{"MOISTURE", "MOIST", "H2O", "MOISTURE_P", "GRAIN_MOIS", "MOIS", "FEUCHTE"},
         {"MOIST", "H2O", "MOIS"}},
        {{"HEADING", "TRACK", "DIRECTION", "COURSE", "BEARING", "TRACK_ANGLE", "HDG", "AZIMUTH"},
         {"HEADING", "COURSE", "BEARING", "DIRECTION", "AZIMUTH"}},
    }};
    return r;
}

std::string upper(const std::string& s) {
    std::string u = s;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// True when `part` begins a word of the name (at its start or after a
// character that is not a letter): "TIME" in "GPS_TIME", not "PASS" in
// "COMPASS".
bool startsAWord(const std::string& name, std::string_view part) {
    for (std::size_t at = name.find(part); at != std::string::npos; at = name.find(part, at + 1))
        if (at == 0 || !std::isalpha(static_cast<unsigned char>(name[at - 1]))) return true;
    return false;
}

}  // namespace

std::string_view roleName(Role role) { return kRoleNames[static_cast<std::size_t>(role)]; }

ColumnChoice proposeColumns(const std::vector<std::string>& columnNames) {
    std::vector<std::string> names;
    names.reserve(columnNames.size());
    for (const std::string& n : columnNames) names.push_back(upper(n));
    std::vector<bool> taken(names.size(), false);
    ColumnChoice choice;
    // Whole names first for every role, so that a part ("TIME" in
    // "TIME_ZONE") never takes a column another role names exactly.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < kRoleCount; ++r) {
            int& chosen = choice.column[static_cast<std::size_t>(r)];
            if (chosen >= 0) continue;
            const Recognition& rec = recognitions()[static_cast<std::size_t>(r)];
            for (std::string_view want : pass == 0 ? rec.exact : rec.parts) {
                for (std::size_t c = 0; c < names.size() && chosen < 0; ++c) {
                    if (taken[c]) continue;
                    const bool hit = pass == 0 ? names[c] == want : startsAWord(names[c], want);
                    if (hit) {
                        chosen = static_cast<int>(c);
                        taken[c] = true;
                    }
                }
                if (chosen >= 0) break;
            }
        }
    }
    return choice;
}

int workStateColumn(const std::vector<std::string>& columnNames) {
    for (std::size_t c = 0; c < columnNames.size(); ++c)
        if (const std::string name = upper(columnNames[c]); name == "WORK_STATE" || name == "WORKSTATE")
            return static_cast<int>(c);
    return -1;
}

std::string unitInName(const std::string& columnName) {
    struct Ending {
        std::string_view ending, unit;
    };
    // Longer endings first: "KG_HA" is not read as "G_HA".
    static const std::array<Ending, 9> endings{{{"_KG_HA", "kg/ha"},
                                                {"_DT_HA", "dt/ha"},
                                                {"_T_HA", "t/ha"},
                                                {"_THA", "t/ha"},
                                                {"_KGHA", "kg/ha"},
                                                {"_BU_AC", "bu/ac"},
                                                {"_BUAC", "bu/ac"},
                                                {"_BU_A", "bu/ac"},
                                                {"_MG_HA", "Mg/ha"}}};
    // The yield columns of the usual monitor exports, whose unit goes
    // without saying: volume in bushels, mass in pounds, per acre.
    static const std::array<Ending, 4> named{
        {{"YLD_VOL_DR", "bu/ac"}, {"YLD_VOL_WT", "bu/ac"}, {"YLD_MASS_D", "lb/ac"}, {"YLD_MASS_W", "lb/ac"}}};
    const std::string name = upper(columnName);
    for (const Ending& e : named)
        if (name == e.ending) return std::string(e.unit);
    for (const Ending& e : endings)
        if (name.size() > e.ending.size() &&
            name.compare(name.size() - e.ending.size(), e.ending.size(), e.ending) == 0)
            return std::string(e.unit);
    return {};
}

}  // namespace tarvel::cleaning
