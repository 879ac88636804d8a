#pragma once
// The clean-up of a freshly read document tree; the operations are members
// of the node (FBitmap::mergeUnlistedChildren, FBitmap::mergeIntoParent).
#include "engine/bitmap/FBitmap.h"
