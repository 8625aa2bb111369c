#pragma once
// The task data reader (engine/isoxml) handed to the map component as a
// source reader, so that a folder or .zip holding TASKDATA.XML opens as a
// point layer wherever a shapefile does. The map component may not use the
// engines, so the programs register it.
namespace tarvel::app {

// Registers the reader once per process.
void registerTaskDataSource();

}  // namespace tarvel::app
