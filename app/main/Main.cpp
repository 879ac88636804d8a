// The program's one application object. The engine's process-wide objects
// it relies on are function-local statics made on first use, so they exist
// before it needs them.
#include "app/shell/TarvApp.h"

CTarvApp theApp;
