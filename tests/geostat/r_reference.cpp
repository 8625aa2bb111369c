/*
 * Connects the tests to R: tables go out as CSV files into a folder, Rscript runs on that folder
 * through the shell, and its out.csv comes back as rows of numbers. A test asks first whether R is
 * there, then makes the folder, fills it and runs the script.
 */
#include "r_reference.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

namespace geostat_test {

bool referenceAvailable() {
    // The local static runs the command at the first call only; its status is 0 when both
    // libraries load.
    static const bool available =
        std::system(
            "Rscript -e 'suppressPackageStartupMessages({library(gstat); library(spdep)})' "
            ">/dev/null 2>&1") == 0;
    return available;
}

void writeCsv(const std::string& path, const std::vector<std::string>& header,
              const std::vector<std::vector<double>>& columns) {
    std::ofstream out(path);
    for (std::size_t c = 0; c < header.size(); ++c) out << (c ? "," : "") << header[c];
    out << "\n";
    // The first column sets the row count, so there must be at least one column and none may be
    // shorter than the first.
    for (std::size_t r = 0; r < columns.front().size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            char buf[40];
            // to_chars writes the shortest text that reads back as the same double, so R gets the
            // exact values; 40 characters are room enough.
            const auto res = std::to_chars(buf, buf + sizeof buf, columns[c][r]);
            out << (c ? "," : "") << std::string(buf, res.ptr);
        }
        out << "\n";
    }
}

std::string freshFolder(const std::string& name) {
    // The process id keeps test processes that run at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("geostat_" + std::to_string(::getpid()) + "_" + name);
    // Clearing the folder keeps an out.csv left from before from being read as the new result.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<std::vector<double>> runReference(const std::string& mode, const std::string& dir) {
    const std::string command = std::string("Rscript '") + GEOSTAT_R_SCRIPT + "' " + mode + " '" + dir + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "failed: " << command;
        return {};
    }
    std::ifstream in(dir + "/out.csv");
    std::string line;
    std::getline(in, line);  // header
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            double v = std::numeric_limits<double>::quiet_NaN();
            // from_chars leaves v as it is when the cell does not start with a number, so a text
            // such as Sph stays NaN.
            std::from_chars(cell.data(), cell.data() + cell.size(), v);
            row.push_back(v);
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace geostat_test
