/*
 * Registers the filter commands of the command libraries, then hands over callbacks through which
 * filter dialogs reach the colour panel, an image file and the active view. The callbacks are only
 * stored here and run later, so each looks up its panel or view at the moment of the call and
 * copes with there being none.
 */
#include "app/main/ProgramCommands.h"

#include <memory>

#include "document/imageio/ImageFileOps.h"
#include "app/shell/CBmpFileLoadIo.h"
#include "app/shell/TarvGlobals.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/commands/BlockCommands.h"
#include "filters/dialogs/commands/DeformCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/PatternCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/commands/LightingCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/StereoPatternImage.h"
#include "engine/bitmap/FBitmap.h"
#include "filters/runner/ImmediateFilter.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "app/shell/TarvView.h"
#include "ui/color/adjust/ScreenPicker.h"

// Every command library's filter commands, before the application starts.
void registerProgramCommands()
{
    registerInvertCommand();
    registerArtisticCommands();
    registerPhotoNoiseCommands();
    registerToneBlurCommands();
    registerBlockCommands();
    registerDeformCommands();
    registerPatternCommands();
    registerLightingCommands();
    registerColorAdjustCommands();
    // With no panel both colours stay as the caller passed them in.
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        if (CTarvCmdPanel* panel = getCmdPanel()) {
            draw = panel->DrawColor();
            back = panel->BackColor();
        }
    });
    // The stereogram's picture through the program's image reader and open dialog.
    setStereoPatternReader([](const std::string& path) {
        // The loaded bitmap is owned here and deleted on return, after stereoPatternFrom has built
        // its result from it.
        std::unique_ptr<QV::FBitmap> picture(loadImageFileAsRgb(path.c_str()));
        return QV::stereoPatternFrom(picture.get());
    });
    FilterStereoviewDlg::setAskImageFile([](std::string& path) {
        // askImageFileName bounds its copy to 260 bytes, so the array must not be smaller.
        char name[260] = {};
        if (!askImageFileName(nullptr, name))
            return false;
        // Assigned only after a choice; a cancelled dialog leaves the caller's path alone.
        path = name;
        return true;
    });
    // The eyedroppers of the colour dialogs read the active view.
    setScreenColourSource([](int x, int y) {
        // Zero is the answer while no view is active.
        uint32_t c = 0;
        if (CTarvView* view = getActiveView())
            view->ColorAtScreenPoint(c, x, y);
        return c;
    });
}
