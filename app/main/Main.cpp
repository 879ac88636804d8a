// The program's one application object. The engine's process-wide objects
// it relies on are function-local statics made on first use, so they exist
// before it needs them.
#include "app/shell/TarvApp.h"
#include "filters/framework/win/ImmediateFilter.h"

namespace {

// Every command library's filter commands, before the application starts.
void registerFilterCommands() { registerInvertCommand(); }

const bool registered = (CTarvApp::AddStartupHook(registerFilterCommands), true);

} // namespace

CTarvApp theApp;
