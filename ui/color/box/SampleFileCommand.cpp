/*
 * Runs one file command on a sample list: a save writes the entries unchanged, any other code
 * reads the file into the list, and a failure of either shows a message box.
 */
#include "ui/color/box/SampleFileCommand.h"

#include "framework/App.h"
#include "ui/common/FileMessages.h"
#include "ui/color/box/CColorSampleView.h"

namespace tvcolor {

void runSampleFileCommand(SampleGrid& grid, GridCells& cells, UINT code, const std::string& path)
{
    if (code == CColorSampleView::CodeSave) {
        if (!saveColorSampleFile(path, grid.entries))
            AfxMessageBox(books::kFileSaveFailed, MB_OK | MB_ICONSTOP);
        return;
    }
    if (!grid.takeFile(path, code == CColorSampleView::CodeReplace, cells))
        AfxMessageBox(books::kFileReadFailed, MB_OK | MB_ICONSTOP);
}

} // namespace tvcolor
