#pragma once
// A table of field shapefiles damaged the ways real files get damaged (cells
// that are not numbers, pipes, devices and folders in place of files,
// missing and unreadable companions, short tables), each with the message
// the program must give for it. The form, the batch command and the window
// are each tested against the same table.
#include <string>
#include <utility>
#include <vector>

#include "shapefile_fixture.h"

namespace tarvel::test {

struct DamagedFile {
    DamagedFile(std::string what_, std::string path_, std::string reason_, bool atRun_ = false,
                bool byPermissions_ = false, std::vector<std::string> fifos_ = {})
        : what(std::move(what_)),
          path(std::move(path_)),
          reason(std::move(reason_)),
          atRun(atRun_),
          byPermissions(byPermissions_),
          fifos(std::move(fifos_)) {}
    std::string what;    // the damage
    std::string path;    // the .shp to choose
    std::string reason;  // the message without its "Field N: "
    // The file is chosen without a message, and "Calculate Statistics" (with
    // column 0 - YIELD as the yield) ends with the message.
    bool atRun = false;
    // Made unreadable by its permissions, which root does not heed: such a
    // case is tested only where permissionsHold().
    bool byPermissions = false;
    std::vector<std::string> fifos;  // named pipes among the case's files

    std::string message(int field) const { return "Field " + std::to_string(field + 1) + ": " + reason; }
};

class DamagedFiles {
public:
    DamagedFiles();   // writes every case, and a good field, into a fresh folder
    ~DamagedFiles();  // gives locked folders their permissions back, so all can be removed
    DamagedFiles(const DamagedFiles&) = delete;
    DamagedFiles& operator=(const DamagedFiles&) = delete;

    const std::vector<DamagedFile>& cases() const { return cases_; }
    // An undamaged field with the same columns, 0 - YIELD and 1 - ELEV.
    const std::string& good() const { return good_; }
    std::vector<std::string> allFifos() const;

    // False when run as root, who reads every file whatever its permissions.
    static bool permissionsHold();
    static constexpr const char* kRootReadsAll = "run as root, who reads every file whatever its permissions";

private:
    TempShapefiles files_;
    std::vector<std::string> locked_;
    std::vector<DamagedFile> cases_;
    std::string good_;
};

}  // namespace tarvel::test
