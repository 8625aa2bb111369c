#pragma once
// Runs a task for every row of a grid on all cores.
#include <functional>

#include "engine/surface/progress.h"

namespace tarvel::surface {

// rowTask(row) for row = 0 .. rows - 1, rows handed out one at a time to a
// thread per core; the calling thread takes rows too and reports progress
// between them. Throws Cancelled (after every thread stopped) when the
// progress callback returned false, and rethrows a task's exception.
void forEachRow(int rows, const std::function<void(int row)>& rowTask, const Progress& progress);

}  // namespace tarvel::surface
