#pragma once
// The Slurm array job of a batch: a script whose every task runs its share
// of the manifest's rows with `tarvel-report --batch MANIFEST --rows FROM-TO
// --out-dir DIR`, and its submission with sbatch. Every path and value
// written into the script is quoted for the shell, so that a manifest path
// with blanks or shell characters does not change what the script runs.
#include <optional>
#include <string>
#include <vector>

#include "app/report_options.h"

namespace tarvel::app {

// The text quoted for a POSIX shell: in single quotes, each ' as '\''.
std::string shellQuoted(const std::string& s);

// The script. `program`, `manifest` and `dir` absolute; `rows` the manifest's
// row count.
std::string sbatchScript(const BatchOptions& b, const std::string& program, const std::string& manifest,
                         const std::string& dir, std::size_t rows);

// The program's full path on PATH, or nullopt.
std::optional<std::string> findOnPath(const std::string& name);

// Runs `sbatch --parsable SCRIPT` with the output files in DIR; the job id,
// or nullopt with `why` set.
std::optional<std::string> submitScript(const std::string& sbatch, const std::string& script,
                                        const std::string& dir, std::string& why);

}  // namespace tarvel::app
