// tarvel-spatial-calibrate [PAIRS] [FOLDER]: the share of pairs of
// independent autocorrelated fields whose means the run's plain and
// corrected tests call different at 5 %, for two ranges and two sizes, with
// equal means and with a 3 % shift of Field 2's mean. FOLDER (default a new
// temporary folder) receives the simulated shapefiles.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "spatial_calibration.h"

int main(int argc, char** argv) {
    using namespace tarvel::calibration;
    const int pairs = argc > 1 ? std::atoi(argv[1]) : 300;
    namespace fs = std::filesystem;
    const fs::path folder =
        argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "tarvel-spatial-calibrate";
    fs::create_directories(folder);
    std::printf(
        "| range | points | mean n_e | plain, no shift | corrected, no shift | plain, 3 %% shift | "
        "corrected, 3 %% shift | pairs |\n|---|---|---|---|---|---|---|---|\n");
    for (double range : {10.0, 30.0}) {
        for (long points : {1000L, 4000L}) {
            const RejectionRates same = rejectionRates({range, points, 0.0, pairs}, folder.string());
            const RejectionRates shifted = rejectionRates({range, points, 0.03, pairs}, folder.string());
            std::printf("| %g m | %ld | %.1f | %.3f | %.3f | %.3f | %.3f | %d |\n", range, points,
                        same.meanNe, same.plain, same.corrected, shifted.plain, shifted.corrected,
                        same.compared);
            std::fflush(stdout);
        }
    }
    return 0;
}
