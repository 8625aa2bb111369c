#pragma once
// The process of one row of a batch: started as a copy of the batch's
// process, which has set up once what every report sets up first (or, where
// that cannot be, as a new run of this program), on its share of the cores;
// a share that can grow while it runs.
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarvel::app {

class RowProcesses {
public:
    // Sets this process up for its rows' reports (prepareReportProcess);
    // `program`: this program's file, run for each row where this process
    // cannot be copied (it runs threads of its own by then).
    explicit RowProcesses(std::string program);

    // Starts `tarvel-report ARGS` on `cores` (none: any), its stderr into
    // `log`; the process id, or -1 (errno says why).
    pid_t start(const std::vector<std::string>& args, const std::vector<int>& cores,
                const std::string& log) const;

    // Lets the running process and each of its threads use `cores`; threads
    // it starts later take them too.
    static void moveTo(pid_t pid, const std::vector<int>& cores);

    // Whether the rows run as copies of this process.
    bool copies() const { return copies_; }

private:
    std::string program_;
    bool copies_ = false;
};

// The cores this process may run on.
std::vector<int> allowedCores();

}  // namespace tarvel::app
