#pragma once
// Connects the panel's tool box to the active view, the document and
// application commands and the window-state store.
#include "ui/palettes/TvkToolBox.h"

void installToolBoxHost(TvkToolBox& box);
