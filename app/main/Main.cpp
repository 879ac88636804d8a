// The program's one application object. The engine's process-wide objects
// it relies on are function-local statics made on first use, so they exist
// before it needs them.
#include "app/main/ProgramCommands.h"
#include "app/shell/TarvApp.h"

namespace {

const bool registered = (CTarvApp::AddStartupHook(registerProgramCommands), true);

} // namespace

CTarvApp theApp;
