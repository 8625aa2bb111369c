#include "app/report_row_process.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <iostream>
#include <sched.h>
#include <unistd.h>

#include "app/report_run.h"

namespace tarvel::app {

namespace {

// The ids of the process's threads, its first thread first.
std::vector<pid_t> threadsOf(pid_t pid) {
    std::vector<pid_t> ids = {pid};
    const std::string dir = pid == 0 ? "/proc/self/task" : "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const long id = std::strtol(e->d_name, nullptr, 10);
            if (id > 0 && id != pid) ids.push_back(static_cast<pid_t>(id));
        }
        closedir(d);
    }
    return ids;
}

// Whether this process runs one thread only: a copy of it made by fork()
// then has all that it had. Without /proc it cannot be known: no.
bool singleThreaded() {
    std::size_t threads = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++threads;
        closedir(d);
    }
    return threads == 1;
}

bool bind(pid_t tid, const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    return sched_setaffinity(tid, sizeof set, &set) == 0;
}

// The row's process from here on: its cores, its stderr into its log.
void enterRow(const std::vector<int>& cores, const std::string& log) {
    if (!cores.empty()) bind(0, cores);
    if (FILE* f = std::freopen(log.c_str(), "w", stderr); !f) _exit(126);
    if (FILE* f = std::freopen("/dev/null", "w", stdout); !f) _exit(126);
}

}  // namespace

RowProcesses::RowProcesses(std::string program) : program_(std::move(program)) {
    prepareReportProcess();
    copies_ = singleThreaded();
}

pid_t RowProcesses::start(const std::vector<std::string>& args, const std::vector<int>& cores,
                          const std::string& log) const {
    const bool copy = copies_ && singleThreaded();
    std::vector<std::string> argv = {program_};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // What this process has written so far is not the row's to write again.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    enterRow(cores, log);
    if (!copy) {
        execv(cargv[0], cargv.data());
        _exit(127);
    }
    // The copy runs the row's report and ends, whatever happens: it never
    // returns into the batch's work. An exception ends it as it ends a
    // program of its own (by abort).
    int status = 1;
    try {
        status = runReportCommand(args, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tarvel-report: " << e.what() << std::endl;
        std::abort();
    } catch (...) {
        std::abort();
    }
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
}

void RowProcesses::moveTo(pid_t pid, const std::vector<int>& cores) {
    if (cores.empty()) return;
    for (pid_t tid : threadsOf(pid)) bind(tid, cores);
}

std::vector<int> allowedCores() {
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

std::vector<int> takeShare(std::vector<int>& freeCores, std::size_t starting) {
    const std::size_t share = std::min(
        freeCores.size(), std::max<std::size_t>(1, freeCores.size() / std::max<std::size_t>(1, starting)));
    std::vector<int> cores(freeCores.begin(), freeCores.begin() + static_cast<std::ptrdiff_t>(share));
    freeCores.erase(freeCores.begin(), freeCores.begin() + static_cast<std::ptrdiff_t>(share));
    return cores;
}

std::vector<std::size_t> shareOut(std::vector<int>& freeCores, std::vector<RowCores*>& rows) {
    std::vector<bool> grown(rows.size(), false);
    while (!freeCores.empty() && !rows.empty()) {
        std::size_t fewest = 0;
        for (std::size_t i = 1; i < rows.size(); ++i)
            if (rows[i]->cores.size() < rows[fewest]->cores.size() ||
                (rows[i]->cores.size() == rows[fewest]->cores.size() &&
                 rows[i]->started > rows[fewest]->started))
                fewest = i;
        rows[fewest]->cores.push_back(freeCores.back());
        freeCores.pop_back();
        grown[fewest] = true;
    }
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (grown[i]) indices.push_back(i);
    return indices;
}

}  // namespace tarvel::app
