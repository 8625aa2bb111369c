/*
 * Runs the rows of a report manifest as separate processes, or writes and submits a Slurm array
 * job for them, and gathers the results in one CSV file. runBatch checks the manifest, the row
 * range and the output folder before it starts anything, picks the rows to run and hands them to
 * runRows. runRows starts the processes, waits for them, moves cores between them and counts
 * failures. Results pass through the output folder and not through memory: a row leaves a PDF and
 * a JSON, and runCollect reads the JSON files named in the rows file. That is why runCollect also
 * works alone, after a Slurm job.
 */
#include "app/report_batch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <csignal>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/compare_output.h"
#include "app/report_manifest.h"
#include "app/report_row_process.h"
#include "app/report_run.h"
#include "app/report_slurm.h"
#include "app/terminal_text.h"
#include "common/file_set_replace.h"

namespace tarvel::app {

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file. The callers rely
// on this: an empty report counts as missing and an empty log as no message.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes under a temporary name and renames; empty, or why not.
std::string saveText(const std::string& path, const std::string& text) {
    try {
        // Until commit the file at path keeps its old content, so a reader does not meet a
        // half-written file.
        FileSetReplacement r(path);
        {
            std::ofstream out(r.temporary(), std::ios::binary);
            out << text;
            // Flushed before the test, since an error such as a full disk may show only when the
            // buffer is written out. The inner block then closes the file before commit renames
            // it.
            out.flush();
            if (!out) return "Cannot save " + path + ": " + std::strerror(errno);
        }
        r.commit();
        return {};
    } catch (const std::exception& e) {
        return "Cannot save " + path + ": " + e.what();
    }
}

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes in it:
// a "b", c becomes "a ""b"", c".
std::string csvCell(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string r = "\"";
    for (char c : s) r += c == '"' ? std::string("\"\"") : std::string(1, c);
    return r + "\"";
}

// Rounds to whole seconds before splitting them, so 59.6 gives 1:00 and not 0:60; 3725 gives
// 1:02:05.
std::string clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

// This program's own file, which the rows' processes and the Slurm tasks run.
std::string selfPath() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // The resolved path holds whatever folder or PATH the program was started with; the bare name
    // is the fallback when the link cannot be read.
    return ec ? std::string("tarvel-report") : p.string();
}

// The latest change among the manifest and the files of the row's fields. For a field north.shp it
// looks at north.shp, .dbf, .shx and .prj; those that do not exist are passed over. As the
// manifest counts as an input, editing it makes the earlier reports of its rows out of date.
fs::file_time_type newestInput(const std::string& manifest, const ManifestRow& row) {
    std::error_code ec;
    fs::file_time_type newest = fs::last_write_time(manifest, ec);
    for (const std::string& f : row.fields)
        for (const char* ending : {".shp", ".dbf", ".shx", ".prj"}) {
            fs::path p = f;
            p.replace_extension(ending);
            const auto t = fs::last_write_time(p, ec);
            if (!ec && t > newest) newest = t;
        }
    return newest;
}

// True when both files of the row exist and are strictly newer than its inputs. Equal times count
// as out of date, because a coarse file clock cannot tell which came first. A failed row that left
// a JSON but no PDF therefore runs again with --resume.
bool upToDate(const BatchOptions& b, const ManifestRow& row) {
    std::error_code e1, e2;
    const auto pdf = fs::last_write_time(rowPdf(b.outDir, row.id), e1);
    const auto json = fs::last_write_time(rowJson(b.outDir, row.id), e2);
    if (e1 || e2) return false;
    const auto inputs = newestInput(b.manifest, row);
    return pdf > inputs && json > inputs;
}

// Whether the process still runs: one that has ended but is not yet reaped
// by its parent (a zombie, as the rows of a killed batch are for a while)
// has gone as far as its files are concerned.
bool processRuns(long pid) {
    // Signal 0 delivers nothing and just asks whether the process exists. Only ESRCH means it does
    // not; a refusal for lack of permission means it runs under another user.
    if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;  // no /proc: take the answer of kill
    // The name may itself hold spaces and parentheses, hence the search from the end. In "412 (a
    // (b) c) Z 1" the last parenthesis is followed by a space and then the state, Z for a zombie.
    const std::size_t close = line.rfind(')');   // the state follows the command's name
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

// Temporary files a killed batch left in the folder: those
// "<stem>.tarvel-tmp-<pid>-<n><ext>" whose writing process is gone. A file
// of a process still running (another batch into the same folder) stays.
void removeLeftovers(const std::string& dir) {
    static const std::string mark = ".tarvel-tmp-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.find(mark);
        if (at == std::string::npos) continue;
        // strtol stops at the dash after the pid: r7.tarvel-tmp-4120-1.pdf gives 4120. A name
        // without digits there gives 0, and the file stays.
        const long pid = std::strtol(name.c_str() + at + mark.size(), nullptr, 10);
        if (pid > 0 && !processRuns(pid)) fs::remove(entry.path(), ec);
    }
}

// A row's report running in a process of its own, on its cores.
struct Running {
    // Points into the manifest that runBatch holds, which must outlive the run.
    const ManifestRow* row = nullptr;
    std::string log;
    RowCores cores;
};

// The row's command line: its own options and the files it writes.
std::vector<std::string> rowArgs(const ManifestRow& row, const BatchOptions& b) {
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--pdf", rowPdf(b.outDir, row.id), "--json", rowJson(b.outDir, row.id)});
    return args;
}

// Once no row waits, the running rows take the cores of those done.
void growRunning(std::vector<int>& freeCores, std::map<pid_t, Running>& running) {
    // pids and rows run in parallel, so an index from shareOut names the same process in both. The
    // pointers lead into the map's own entries: what shareOut changes there is what runRows gives
    // back when the row ends.
    std::vector<pid_t> pids;
    std::vector<RowCores*> rows;
    for (auto& [pid, r] : running) {
        pids.push_back(pid);
        rows.push_back(&r.cores);
    }
    for (std::size_t i : shareOut(freeCores, rows)) RowProcesses::moveTo(pids[i], rows[i]->cores);
}

// The JSON of a row whose process left none: its headline holds the reason.
std::string failureJson(const std::string& reason) {
    // Columns and values are built in the same order, with an empty text under each column but
    // "message". runCollect reads this like a report and, as its message is not empty, counts the
    // row as failed and not as missing.
    std::string values = "[";
    for (std::size_t k = 0; k < headlineColumns().size(); ++k)
        values +=
            std::string(k ? ", " : "") + (headlineColumns()[k] == "message" ? jsonString(reason) : "\"\"");
    values += "]";
    std::string columns = "[";
    for (std::size_t k = 0; k < headlineColumns().size(); ++k)
        columns += (k ? ", " : "") + jsonString(headlineColumns()[k]);
    return "{\"headline\": {\"columns\": " + columns + "], \"values\": " + values +
           "}, \"message\": " + jsonString(reason) + "}\n";
}

// The last line that is not blank at the end of the text, or an empty string if there is none:
// "reading\nno such field\n\n" gives "no such field".
std::string lastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// Runs the rows, `jobs` at once; returns how many failed. With at least
// a core per job, each row runs on cores of its own: a share of the free
// cores at its start, and more of them when no row waits any more.
std::size_t runRows(const BatchOptions& b, const std::vector<const ManifestRow*>& rows, unsigned jobs,
                    std::ostream& err) {
    if (rows.empty()) return 0;
    const RowProcesses processes(selfPath());
    std::vector<int> freeCores = allowedCores();
    // With fewer cores than jobs there is no separate core for each row, so rows start with an
    // empty core list.
    const bool bound = freeCores.size() >= jobs;
    std::map<pid_t, Running> running;
    const auto start = std::chrono::steady_clock::now();
    std::size_t next = 0, done = 0, failed = 0;
    const bool terminal = isatty(STDERR_FILENO);
    while (done < rows.size()) {
        // Fills the free places. The free cores are divided by the rows about to start, not by
        // jobs: with 3 jobs and 10 rows the first three calls pass 3, 2 and 1, and with a single
        // row waiting it gets the share for one.
        while (next < rows.size() && running.size() < jobs) {
            const std::vector<int> cores =
                bound ? takeShare(freeCores, std::min<std::size_t>(rows.size() - next, jobs - running.size()))
                      : std::vector<int>();
            const ManifestRow& row = *rows[next++];
            // One log per row, named by its id, which holds what the process says until it ends.
            // Two rows with the same id would write to the same log and reports.
            const std::string log = (fs::path(b.outDir) / ("." + row.id + ".tarvel-log")).string();
            const pid_t pid = processes.start(rowArgs(row, b), cores, log);
            // A row that cannot start is finished at once: it counts as done and failed, leaves a
            // JSON with the reason and returns its cores. Without ++done the outer loop would not
            // end.
            if (pid < 0) {
                err << "tarvel-report: " << row.id
                    << ": the report cannot be started: " << std::strerror(errno) << '\n';
                saveText(rowJson(b.outDir, row.id), failureJson("the report cannot be started"));
                freeCores.insert(freeCores.end(), cores.begin(), cores.end());
                std::sort(freeCores.begin(), freeCores.end());
                ++done;
                ++failed;
                continue;
            }
            // next has already moved on, so the second value is 1 for the first row started and
            // grows in starting order.
            running[pid] = {&row, log, {cores, next}};
        }
        // Reached with nothing running when the last starts failed; waitpid would then have no
        // child to wait for, so the loop condition decides instead.
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) break;
        const auto it = running.find(pid);
        // A child that is not one of the rows is reaped and ignored.
        if (it == running.end()) continue;
        // A copy, because erase destroys the entry that it points to.
        const Running r = it->second;
        running.erase(it);
        freeCores.insert(freeCores.end(), r.cores.cores.begin(), r.cores.cores.end());
        std::sort(freeCores.begin(), freeCores.end());
        // Done after the ended row's cores are back in freeCores, as these are what the remaining
        // rows can take. While rows still wait, the cores are kept for them.
        if (next == rows.size()) growRunning(freeCores, running);
        ++done;
        // Shown once the row has ended, so the lines of rows running side by side do not mix; the
        // id in front tells whose they are.
        const std::string said = readAll(r.log);
        std::error_code ec;
        fs::remove(r.log, ec);
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            err << (terminal ? "\r\x1b[K" : "") << r.row->id << ": " << line << '\n';
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) {
            ++failed;
            // A failed row may have written a JSON with its own message, which is better than one
            // made here and is kept. One older than the inputs comes from an earlier run and is
            // replaced, or the summary would show an outdated result.
            if (!fs::exists(rowJson(b.outDir, r.row->id)) ||
                fs::last_write_time(rowJson(b.outDir, r.row->id), ec) < newestInput(b.manifest, *r.row)) {
                const std::string why = WIFEXITED(status) ? lastLine(said)
                                                          : "the report was stopped by signal " +
                                                                std::to_string(WTERMSIG(status));
                saveText(rowJson(b.outDir, r.row->id), failureJson(why.empty() ? "the report failed" : why));
            }
        }
        // Assumes that the remaining rows take as long as those done: 4 of 10 rows in 120 seconds
        // is 30 a row, so 6 more give 3:00. done is at least 1 here.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double remaining =
            elapsed / static_cast<double>(done) * static_cast<double>(rows.size() - done);
        // On a terminal the line is left without a line break and overwritten by the next output,
        // until the last row ends it. In a file or pipe each state gets its own line.
        err << (terminal ? "\r\x1b[K" : "") << "tarvel-report: " << done << " of " << rows.size()
            << " rows done, " << failed << " failed, " << clock(elapsed) << " elapsed, about "
            << clock(remaining) << " remaining" << (terminal && done < rows.size() ? "" : "\n");
        err.flush();
    }
    return failed;
}

}  // namespace

// The ending is appended rather than replaced, so an id with a dot keeps it: v1.2 gives v1.2.pdf.
// Writing, checking and collecting use these two functions, which keeps the names in step.
std::string rowPdf(const std::string& dir, const std::string& id) {
    return (fs::path(dir) / (id + ".pdf")).string();
}
std::string rowJson(const std::string& dir, const std::string& id) {
    return (fs::path(dir) / (id + ".json")).string();
}

int runBatch(const BatchOptions& b, std::ostream& out, std::ostream& err) {
    const Manifest m = readManifest(b.manifest, b.shared);
    if (!m.error.empty()) {
        err << "tarvel-report: " << visibleText(m.error) << "; nothing was run\n";
        return 2;
    }
    if (b.rows && b.rows->second > m.rows.size()) {
        err << "tarvel-report: --rows " << b.rows->first << "-" << b.rows->second << ": the manifest has "
            << m.rows.size() << " rows\n";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(b.outDir, ec);
    // Creating a folder that exists is no error, so an earlier batch's folder can be used again.
    if (ec || !fs::is_directory(b.outDir)) {
        err << "tarvel-report: Cannot save " << b.outDir << ": " << (ec ? ec.message() : "not a folder")
            << '\n';
        return 1;
    }
    // The ids of the whole manifest, whatever --rows or --resume leave out, since the summary
    // covers the full batch.
    std::string ids;
    for (const ManifestRow& row : m.rows) ids += row.id + "\n";

    if (b.slurm) {
        const std::optional<std::string> sbatch = findOnPath("sbatch");
        // A dry run submits nothing, so it also works on a machine without Slurm.
        if (!sbatch && !b.dryRun) {
            err << "tarvel-report: sbatch was not found: --slurm needs a Slurm cluster; run without it to "
                   "use this "
                   "machine.\n";
            return 1;
        }
        // Absolute paths, so that neither the script nor the --collect command printed below
        // depends on the current folder.
        const std::string dir = fs::absolute(b.outDir).lexically_normal().string();
        const std::string manifest = fs::absolute(b.manifest).lexically_normal().string();
        const std::string script = (fs::path(dir) / "tarvel-report.sbatch").string();
        // Both files are saved before the job is submitted: the rows file is what --collect reads
        // later, and this process does not stay to write it.
        for (const auto& [path, text] :
             {std::pair{(fs::path(dir) / kRowsFile).string(), ids},
              std::pair{script, sbatchScript(b, selfPath(), manifest, dir, m.rows.size())}})
            if (const std::string why = saveText(path, text); !why.empty()) {
                err << "tarvel-report: " << why << '\n';
                return 1;
            }
        if (b.dryRun) {
            out << script << '\n';
            return 0;
        }
        std::string why;
        const std::optional<std::string> job = submitScript(*sbatch, script, dir, why);
        if (!job) {
            err << "tarvel-report: the job was not submitted: " << why << '\n';
            return 1;
        }
        // The job alone goes to out and the explanation to err, so a calling script can capture it
        // directly.
        out << *job << '\n';
        err << "tarvel-report: submitted job " << *job << " (" << m.rows.size()
            << " rows); when it is done, run "
            << "tarvel-report --collect " << shellQuoted(dir) << '\n';
        return 0;
    }

    // A task of an array job shares the folder with the other tasks, on
    // other machines: only a batch of the whole manifest tidies it.
    if (!b.rows) removeLeftovers(b.outDir);
    std::vector<const ManifestRow*> rows;
    std::size_t skipped = 0;
    for (const ManifestRow& row : m.rows) {
        // Both ends of the range belong to it.
        if (b.rows && (row.number < b.rows->first || row.number > b.rows->second)) continue;
        if (b.resume && upToDate(b, row)) {
            ++skipped;
            continue;
        }
        rows.push_back(&row);
    }
    if (skipped) err << "tarvel-report: " << skipped << " rows are up to date and skipped\n";
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Without --jobs there is one job per core, but not more than there are rows: 16 cores and 5
    // rows give 5 jobs. The inner max keeps the result at 1 when no row is left, and
    // hardware_concurrency may return 0 when it does not know.
    const unsigned jobs =
        std::max(1u, std::min<unsigned>(b.jobs ? b.jobs : cores,
                                        static_cast<unsigned>(std::max<std::size_t>(1, rows.size()))));
    const std::size_t failed = runRows(b, rows, jobs, err);
    if (b.rows) return failed ? 1 : 0;  // a share of the rows: --collect makes the summary
    if (const std::string why = saveText((fs::path(b.outDir) / kRowsFile).string(), ids); !why.empty()) {
        err << "tarvel-report: " << why << '\n';
        return 1;
    }
    // Collects even after failures, and includes the rows that --resume skipped, since their JSON
    // files are in the folder.
    const int collected = runCollect(b.outDir, err);
    return failed || collected ? 1 : 0;
}

// Builds the summary from the files alone, so it can be repeated. A row without a usable headline
// is missing and one with a message has failed; either makes the result 1, but summary.csv is
// written in both cases with a line for the row.
int runCollect(const std::string& dir, std::ostream& err) {
    const std::string rowsPath = (fs::path(dir) / kRowsFile).string();
    std::ifstream in(rowsPath);
    if (!in) {
        err << "tarvel-report: " << rowsPath << " cannot be read: " << std::strerror(errno) << " (is " << dir
            << " a batch's --out-dir?)\n";
        return 1;
    }
    std::string csv = "id";
    for (const std::string& c : headlineColumns()) csv += "," + c;
    csv += '\n';
    std::vector<std::string> missing;
    std::size_t failed = 0;
    for (std::string id; std::getline(in, id);) {
        if (id.empty()) continue;
        const std::string text = readAll(rowJson(dir, id));
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
        std::map<std::string, std::string> values;
        // An empty or malformed text gives a document that is not an object, so values stays empty
        // and the row is counted as missing below.
        if (doc.isObject()) {
            const QJsonObject head = doc.object().value("headline").toObject();
            const QJsonArray columns = head.value("columns").toArray(), vals = head.value("values").toArray();
            // Cells are matched by column name and not by position, so the order in the JSON does
            // not matter. toString gives an empty text for anything but a JSON string, so numbers
            // must be stored as strings to appear.
            for (qsizetype k = 0; k < columns.size() && k < vals.size(); ++k)
                values[columns[k].toString().toStdString()] = vals[k].toString().toStdString();
        }
        if (values.empty()) {
            missing.push_back(id);
            // Set after the test for an empty map, so that the reason appears in the row's message
            // cell.
            values["message"] = "missing: no report " + id + ".json in the folder";
        } else if (!values["message"].empty()) {
            ++failed;
        }
        csv += csvCell(id);
        // A column the report did not give becomes an empty cell, which keeps the lines equally
        // long; a name not among the headline columns is dropped.
        for (const std::string& c : headlineColumns()) csv += "," + csvCell(values[c]);
        csv += '\n';
    }
    const std::string summary = (fs::path(dir) / "summary.csv").string();
    if (const std::string why = saveText(summary, csv); !why.empty()) {
        err << "tarvel-report: " << why << '\n';
        return 1;
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& id : missing) list += (list.empty() ? "" : ", ") + id;
        err << "tarvel-report: " << missing.size() << " rows are missing: " << list << '\n';
    }
    if (failed) err << "tarvel-report: " << failed << " rows failed; summary.csv gives their messages\n";
    return missing.empty() && failed == 0 ? 0 : 1;
}

}  // namespace tarvel::app
