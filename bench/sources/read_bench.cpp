// Times opening each file given and reading every point and every numeric
// column, as a statistics run or the map reads them (with --column NAME:
// every point and that column only, as a run on one yield column does);
// each file is read `repeats` times in a fresh process cache (the map
// component's cache of opened files is cleared between reads), and the
// best and median wall times are printed, one line per file. With
// --with-close each time also holds closing the file and clearing that
// cache (what a reader keeps open until then is let go of there).
//
//   tarvel-read-bench [--column NAME] [--with-close] REPEATS FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/shapefile.h"
#include "map/shapefile_cache.h"

int main(int argc, char** argv) {
    std::string only;  // the one column read; empty: every numeric column
    bool withClose = false;
    int first = 1;
    if (argc > first + 1 && std::string(argv[first]) == "--column") {
        only = argv[first + 1];
        first += 2;
    }
    if (argc > first && std::string(argv[first]) == "--with-close") {
        withClose = true;
        ++first;
    }
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: tarvel-read-bench [--column NAME] [--with-close] REPEATS FILE...\n");
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[first]));
    for (int a = first + 1; a < argc; ++a) {
        std::vector<double> seconds;
        long points = 0;
        double checksum = 0;
        for (int r = 0; r < repeats; ++r) {
            tarvel::map::detail::cacheClear();
            checksum = 0;
            const auto start = std::chrono::steady_clock::now();
            tarvel::map::Shapefile f;
            if (!f.Open(argv[a])) {
                std::fprintf(stderr, "%s\n", f.ErrorMsg(f.LastErrorCode()).c_str());
                return 1;
            }
            points = static_cast<long>(f.ShapePoints().size());
            std::vector<int> numeric;
            for (int c = 0; c < f.NumFields(); ++c)
                if ((f.FieldByIndex(c)->type == tarvel::map::FieldType::Integer ||
                     f.FieldByIndex(c)->type == tarvel::map::FieldType::Double) &&
                    (only.empty() || f.FieldByIndex(c)->name == only))
                    numeric.push_back(c);
            if (!only.empty() && numeric.empty()) {
                std::fprintf(stderr, "%s: no numeric column %s\n", argv[a], only.c_str());
                return 1;
            }
            f.PrefetchNumericCells(numeric);
            for (int c : numeric) checksum += f.NumericCells(c).values.back();
            checksum += f.ShapePoints().back().x;
            if (withClose) {
                f.Close();
                tarvel::map::detail::cacheClear();
            }
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%-40s %9ld points  best %.3f s  median %.3f s  (checksum %.6g)\n", argv[a], points,
                    seconds.front(), seconds[seconds.size() / 2], checksum);
    }
    return 0;
}
