// The local Moran's I of the local filter against spdep's localmoran
// (dnearneigh neighbourhoods, row-standardised weights, total
// randomisation), where Rscript with spdep is installed.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/cleaning/local_moran.h"
#include "engine/cleaning/point_grid.h"
#include "fieldgen/log_simulator.h"
#include "shapefile_fixture.h"

namespace tarvel::cleaning {
namespace {

// The status is 0 only if Rscript starts and the package loads; a missing program makes the shell
// return another status. The output is discarded, so a machine without R shows just the skip
// message.
bool spdepAvailable() {
    return std::system("Rscript -e 'suppressPackageStartupMessages(library(spdep))' >/dev/null 2>&1") == 0;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// the CSV does not round the values. It adds no terminating zero, hence the end taken from the
// returned pointer.
std::string text(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(LocalMoranReference, EqualsSpdepsLocalmoran) {
    if (!spdepAvailable()) GTEST_SKIP() << "Rscript with spdep is not installed";
    fieldgen::LogOptions options;
    options.records = 1500;
    options.seed = 9;
    const auto records = fieldgen::simulateLog(options);
    std::vector<double> x, y, z;
    for (const auto& r : records)
        if (r.artefact != fieldgen::Artefact::GpsJump) {
            // Both sides get the shifted coordinates, so the shift itself cannot make them differ.
            x.push_back(r.x - 440000);
            y.push_back(r.y - 4650000);
            z.push_back(r.yield);
        }
    // An isolated point: no neighbours, NaN here and in spdep.
    x.push_back(5000);
    // This point must stay the last one, since the comparison below knows it by its index.
    y.push_back(5000);
    z.push_back(10);
    test::TempDir dir;
    {
        // The enclosing block closes the stream, so the points are all on disk before Rscript
        // reads them.
        std::ofstream out(dir.file("points.csv"));
        out << "x,y,z\n";
        for (std::size_t i = 0; i < x.size(); ++i)
            out << text(x[i]) << ',' << text(y[i]) << ',' << text(z[i]) << '\n';
    }
    // The command below repeats this radius as text; the two must be changed together.
    const double radius = 25;
    const std::string command =
        "Rscript '" + std::string(CLEANING_SPDEP_SCRIPT) + "' '" + dir.path().string() + "' 25";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const PointGrid grid(x, y, radius);
    const LocalMoran ours = localMoran(grid, z);
    std::ifstream in(dir.file("out.csv"));
    std::string line;
    // The first line holds the column names and is dropped.
    std::getline(in, line);
    std::size_t i = 0;
    while (std::getline(in, line)) {
        std::stringstream cells(line);
        std::string cell;
        std::vector<double> row;
        while (std::getline(cells, cell, ',')) {
            // A cell that from_chars cannot read, such as NA, leaves the NaN in place, and
            // EXPECT_NEAR then fails for an ordinary point.
            double v = NAN;
            std::from_chars(cell.data(), cell.data() + cell.size(), v);
            row.push_back(v);
        }
        ASSERT_EQ(row.size(), 4u);
        ASSERT_LT(i, z.size());
        if (i + 1 == z.size()) {
            EXPECT_TRUE(std::isnan(ours.I[i]));  // spdep gives 0 for a point without neighbours
        } else {
            // The tolerance is absolute near zero and relative for large values: a reference of 0
            // allows 1e-9, one of 99 allows 1e-7.
            EXPECT_NEAR(ours.I[i], row[0], 1e-9 * (1 + std::fabs(row[0]))) << i;
            EXPECT_NEAR(ours.z[i], row[3], 1e-7 * (1 + std::fabs(row[3]))) << i;
        }
        ++i;
    }
    // An output that ends early would pass the loop above, so the number of rows is checked as
    // well.
    EXPECT_EQ(i, z.size());
}

}  // namespace
}  // namespace tarvel::cleaning
