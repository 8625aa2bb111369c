/*
 * Turns a batch into a Slurm array job. sbatchScript composes a shell script as text, findOnPath
 * locates a program, and submitScript runs sbatch on a script file and takes the job id from what
 * it prints. The functions share no state; saving the script text to a file between composing and
 * submitting is left to the caller.
 */
#include "app/report_slurm.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvel::app {

std::string shellQuoted(const std::string& s) {
    // Nothing is special between single quotes, not even a backslash, so a quote has to end the
    // string, stand escaped and open it again: it's becomes 'it'\''s'. An empty text becomes '',
    // which still counts as one argument.
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

std::string sbatchScript(const BatchOptions& b, const std::string& program, const std::string& manifest,
                         const std::string& dir, std::size_t rows) {
    // At least one row per task, so that the division below is never by zero.
    const std::size_t per = std::max<std::size_t>(1, b.rowsPerTask);
    // Rounded up, so that a partly filled last task is counted: 10 rows at 4 per task give (10 +
    // 3) / 4 = 3 tasks, array 0-2.
    const std::size_t tasks = (rows + per - 1) / per;
    std::ostringstream s;
    s << "#!/bin/sh\n"
      << "# Written by tarvel-report --slurm: one array task per " << per << " row(s) of the manifest.\n"
      << "#SBATCH --job-name=tarvel-report\n"
      << "#SBATCH --array=0-" << (tasks == 0 ? 0 : tasks - 1) << "\n"
      << "#SBATCH --ntasks=1\n"
      << "#SBATCH --cpus-per-task=1\n";
    // The values are checked to be plain words (letters, digits, ":", "-").
    if (b.partition) s << "#SBATCH --partition=" << *b.partition << "\n";
    if (b.time) s << "#SBATCH --time=" << *b.time << "\n";
    if (b.memPerTask) s << "#SBATCH --mem=" << *b.memPerTask << "\n";
    // Task indexes start at 0 but rows at 1: with 10 rows at 4 per task, task 2 gets from = 9 and
    // to = 12, which is cut to 10. The :? form ends the script with its text when the index is not
    // set.
    s << "set -eu\n"
      << "rows_per_task=" << per << "\n"
      << "rows=" << rows << "\n"
      << "from=$(( ${SLURM_ARRAY_TASK_ID:?this script runs as a Slurm array task} * rows_per_task + 1 ))\n"
      << "to=$(( from + rows_per_task - 1 ))\n"
      << "if [ \"$to\" -gt \"$rows\" ]; then to=$rows; fi\n"
      << "exec " << shellQuoted(program) << " --batch " << shellQuoted(manifest) << " --rows \"$from-$to\""
      << " --out-dir " << shellQuoted(dir) << " --jobs 1";
    // Quoted one by one, so that an argument with blanks stays one argument.
    for (const std::string& a : b.shared) s << ' ' << shellQuoted(a);
    s << "\n";
    return s.str();
}

std::optional<std::string> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // A shell would take an empty entry as the current folder; here it is passed over.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        // A directory can pass the X_OK check too, hence the second test.
        if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> submitScript(const std::string& sbatch, const std::string& script,
                                        const std::string& dir, std::string& why) {
    int out[2];
    if (pipe(out) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // Slurm reads "%" in a file name as a pattern: one in the folder's name is written "%%".
    std::string folder;
    for (char c : dir) folder += c == '%' ? std::string("%%") : std::string(1, c);
    // These percent signs are meant as patterns: sbatch puts the array job's id for %A and the
    // task's index for %a, so that each task writes its own file.
    const std::string output = "--output=" + folder + "/slurm-%A_%a.out";
    // The plain name, not the one with doubled percent signs, which is for the output pattern.
    const std::string chdir = "--chdir=" + dir;
    const pid_t pid = fork();
    if (pid < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (pid == 0) {
        // Only standard output goes into the pipe; what sbatch writes to standard error still goes
        // where the caller's does.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // Arguments handed to sbatch as they are: no shell reads them.
        const char* argv[] = {sbatch.c_str(), "--parsable",   output.c_str(),
                              chdir.c_str(),  script.c_str(), nullptr};
        execv(sbatch.c_str(), const_cast<char* const*>(argv));
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the parent, and the parent sees 127 as the status.
        _exit(127);
    }
    // The parent's own write end has to be closed first, or the loop below would never see the end
    // of the output.
    close(out[1]);
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    // Waited for only after the output is read: a child blocked on a full pipe would never end.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // -1 stands for a child that did not exit by itself, such as one ended by a signal.
        why = "sbatch ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return std::nullopt;
    }
    // "--parsable" prints "JOBID" or "JOBID;CLUSTER".
    const std::string id = text.substr(0, text.find_first_of(";\n"));
    if (id.empty()) {
        why = "sbatch printed no job id";
        return std::nullopt;
    }
    return id;
}

}  // namespace tarvel::app
