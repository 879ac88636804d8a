// The program's one application object. The engine's process-wide objects
// it relies on are function-local statics made on first use, so they exist
// before it needs them.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/FilterCommand.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/framework/win/ImmediateFilter.h"

#include <map>

namespace {

// The filter dialogs' records in the application's window-state store; the
// positions beside them, for the run.
class AppDialogStore : public FilterDialogBackend {
public:
    bool getData(int id, std::vector<uint8_t>& out) override
    {
        auto* app = static_cast<CTarvApp*>(AfxGetApp());
        return app && app->GetStateBlob(id, out);
    }
    void setData(int id, const void* data, size_t size) override
    {
        if (auto* app = static_cast<CTarvApp*>(AfxGetApp()))
            app->SetStateBlob(id, data, size);
    }
    bool getPosition(int id, POINT& at) override
    {
        auto it = positions.find(id);
        if (it == positions.end())
            return false;
        at = it->second;
        return true;
    }
    void setPosition(int id, POINT at) override { positions[id] = at; }

    std::map<int, POINT> positions;
};

// Every command library's filter commands, before the application starts.
void registerFilterCommands()
{
    static AppDialogStore store;
    FilterDialogStore::setBackend(&store);
    registerInvertCommand();
    registerArtisticCommands();
    registerPhotoNoiseCommands();
    registerToneBlurCommands();
    setFilterPanelColours([](QV::Color16& draw, QV::Color16& back) {
        if (CTarvCmdPanel* panel = getCmdPanel()) {
            draw = panel->DrawColor();
            back = panel->BackColor();
        }
    });
}

const bool registered = (CTarvApp::AddStartupHook(registerFilterCommands), true);

} // namespace

CTarvApp theApp;
