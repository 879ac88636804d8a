#pragma once
// The load, replace and save commands of the sample pages (the colour box's
// and the pen box's) on the file the user chose. A file is read whole
// before the list changes; a failure is told and leaves the list as it was.
#include <windows.h>

#include <string>

#include "ui/color/model/SampleGrid.h"

namespace tvcolor {

// code is CColorSampleView's CodeLoad, CodeReplace or CodeSave; the caller
// shows the list again afterwards.
void runSampleFileCommand(SampleGrid& grid, GridCells& cells, UINT code, const std::string& path);

} // namespace tvcolor
