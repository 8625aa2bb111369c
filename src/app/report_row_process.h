#pragma once
// The process of one row of a batch: started as a copy of the batch's
// process, which has set up once what every report sets up first (or, where
// that cannot be, as a new run of this program), on its share of the cores;
// a share that can grow while it runs.
#include <cstddef>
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

// The cores of a row that starts while `starting` rows start at once (the
// rows waiting, at most the free places): its share of the free cores, at
// least one while any is free, taken out of `freeCores`.
std::vector<int> takeShare(std::vector<int>& freeCores, std::size_t starting);

// A running row's cores and the order of its start.
struct RowCores {
    std::vector<int> cores;
    std::size_t started = 0;
};
// Hands every free core to the running rows, one at a time to the row with
// the fewest (of those as few, the one started last, which has the most
// left to do); returns the indices of the rows that got more.
std::vector<std::size_t> shareOut(std::vector<int>& freeCores, std::vector<RowCores*>& rows);

}  // namespace tarvel::app
