// tarvel-local-moran-bench FIELD.shp YIELD_COLUMN RADIUS_M [RUNS] [OUT.csv]:
// times the cleaning's local Moran's I step on its own (the neighbour
// buckets and every point's I_i and z) on the field's points in metres, and
// prints the median of RUNS runs (default 5). OUT.csv gets each point's I_i
// for a comparison with another implementation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gdal.h>

#include "engine/cleaning/clean_input.h"
#include "engine/cleaning/local_moran.h"
#include "engine/cleaning/point_grid.h"

int main(int argc, char** argv) {
    using namespace tarvel;
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: tarvel-local-moran-bench FIELD.shp YIELD_COLUMN RADIUS_M [RUNS] [OUT.csv]\n");
        return 2;
    }
    GDALAllRegister();
    map::Shapefile file;
    if (!file.Open(argv[1])) {
        std::fprintf(stderr, "%s\n", file.ErrorMsg(file.LastErrorCode()).c_str());
        return 1;
    }
    cleaning::ColumnChoice choice;
    for (int c = 0; c < file.NumFields(); ++c)
        if (file.FieldByIndex(c)->name == argv[2]) choice[cleaning::Role::Yield] = c;
    const auto input = cleaning::inputFromShapefile(file, choice);
    if (!input.ok()) {
        std::fprintf(stderr, "%s\n", input.reason().c_str());
        return 1;
    }
    const double radius = std::atof(argv[3]);
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<double> seconds;
    cleaning::LocalMoran result;
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const cleaning::PointGrid grid(input->x, input->y, radius);
        result = cleaning::localMoran(grid, input->yield);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("points %zu radius %g m: local Moran's I median %.3f s (of %d runs, fastest %.3f s)\n",
                input->size(), radius, seconds[seconds.size() / 2], runs, seconds.front());
    if (argc > 5) {
        std::ofstream out(argv[5]);
        out << "Ii,Z\n";
        for (std::size_t i = 0; i < result.I.size(); ++i) out << result.I[i] << ',' << result.z[i] << '\n';
    }
    return 0;
}
