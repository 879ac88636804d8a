// The application's side of the tool-window layout: the stored tool-box
// customisation applied to the panel and the book-tool bar.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "ui/palettes/ToolLayoutApply.h"

void CTarvApp::ApplyToolBoxLayout()
{
    auto* main = dynamic_cast<CTarvMainFrame*>(AfxGetMainWnd());
    if (!main)
        return;
    // Read as the dialog reads its state: exactly 28 bytes, else the defaults.
    toolbox::ToolBoxLayoutRecord record;
    std::vector<uint8_t> data;
    if (GetStateBlob(kToolBoxLayoutId, data))
        toolbox::ToolBoxLayoutRecord::decode(data.data(), data.size(), record);
    ToolLayoutTargets t{main->cmdPanel, &main->bookBar,
                        [main](bool show) { main->ShowControlBar(&main->bookBar, show, false); }, bookBarMode,
                        savedPanelHeight};
    applyToolLayout(t, record);
}
