// Natural breaks and quantiles against R's classInt ("fisher", the exact
// optimal classes) and quantile(); skipped where Rscript with classInt is
// not installed.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/classify/class_breaks.h"

namespace tarvel::classify {
namespace {

bool classIntAvailable() {
    // Loading the package makes the exit status 0 only when both Rscript and classInt are present;
    // the output is discarded.
    return std::system("Rscript -e 'suppressPackageStartupMessages(library(classInt))' >/dev/null 2>&1") == 0;
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so R
// works on the same values as the code under test. It adds no terminating zero, hence the end
// pointer.
std::string number(double v) {
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

struct Case {
    std::vector<double> values;
    int k;
};

// What R returned for one case: values per class, the k + 1 quantile bounds and the within-class
// sum of squares.
struct Reference {
    std::vector<double> sizes, quantiles;
    double ssq = 0;
};

TEST(ClassIntReference, FisherClassesAndQuantiles) {
    if (!classIntAvailable()) GTEST_SKIP() << "Rscript with classInt not found";
    std::mt19937 gen(42);
    std::lognormal_distribution<double> yields(5, 0.5);
    std::normal_distribution<double> normal(0, 1);
    std::vector<Case> cases;
    for (const int n : {12, 60, 250, 800}) {
        for (const int k : {2, 4, 7}) {
            Case c{{}, k};
            // Odd positions are skewed values around 150 and even ones lie near 300, so the
            // classes have real structure to find.
            for (int i = 0; i < n; ++i) c.values.push_back(i % 2 ? yields(gen) : normal(gen) * 40 + 300);
            cases.push_back(c);
        }
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "classify_classint";
    // Removes results of an earlier run, so an old out.csv cannot pass for the output of this one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // The enclosing block closes the stream, which puts the whole file on disk before R is
        // started.
        std::ofstream in(dir / "in.csv");
        in << "case,k,value\n";
        for (std::size_t c = 0; c < cases.size(); ++c)
            for (const double v : cases[c].values) in << c << "," << cases[c].k << "," << number(v) << "\n";
    }
    const std::string command = std::string("Rscript '") + CLASSINT_R_SCRIPT + "' '" +
                                (dir / "in.csv").string() + "' '" + (dir / "out.csv").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::map<int, Reference> ref;
    std::ifstream out(dir / "out.csv");
    std::string line;
    std::getline(out, line);
    while (std::getline(out, line)) {
        // Rows are case, kind, index, value. The index is read only to get past it: sizes and
        // quantiles are kept in the order of the rows.
        std::stringstream cells(line);
        std::string id, what, index, value;
        std::getline(cells, id, ',');
        std::getline(cells, what, ',');
        std::getline(cells, index, ',');
        std::getline(cells, value, ',');
        const double v = std::stod(value);
        Reference& r = ref[std::stoi(id)];
        if (what == "size") r.sizes.push_back(v);
        else if (what == "ssq") r.ssq = v;
        else r.quantiles.push_back(v);
    }
    // A case for which R wrote no row would be absent from the map.
    ASSERT_EQ(ref.size(), cases.size());
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& cs = cases[c];
        const Reference& r = ref[static_cast<int>(c)];
        const Classes natural = naturalBreaks(cs.values, cs.k);
        ASSERT_EQ(natural.ranges.size(), static_cast<std::size_t>(cs.k));
        std::vector<double> sizes(natural.ranges.size(), 0);
        for (const double v : cs.values)
            for (std::size_t i = 0; i < natural.ranges.size(); ++i)
                if (v >= natural.ranges[i].low && v <= natural.ranges[i].high) {
                    // Neighbouring classes share a bound, so a value on it counts for the first
                    // class that holds it and for no other.
                    sizes[i] += 1;
                    break;
                }
        EXPECT_EQ(sizes, r.sizes) << "case " << c << ": " << cs.values.size() << " values, " << cs.k
                                  << " classes";
        EXPECT_NEAR(withinClassSquares(cs.values, natural.ranges), r.ssq, 1e-9 * r.ssq) << "case " << c;
        const Classes q = quantileClasses(cs.values, cs.k);
        // k classes have k + 1 bounds. Bound i is the low end of class i and bound i + 1 its high
        // end.
        ASSERT_EQ(q.ranges.size() + 1, r.quantiles.size()) << "case " << c;
        for (std::size_t i = 0; i < q.ranges.size(); ++i) {
            EXPECT_NEAR(q.ranges[i].low, r.quantiles[i], 1e-12 * std::abs(r.quantiles[i])) << "case " << c;
            EXPECT_NEAR(q.ranges[i].high, r.quantiles[i + 1], 1e-12 * std::abs(r.quantiles[i + 1]))
                << "case " << c;
        }
    }
}

}  // namespace
}  // namespace tarvel::classify
