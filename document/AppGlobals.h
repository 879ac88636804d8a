#pragma once
// Application values that the document code reads and the application
// object fills; user-interface thread only.
#include <cstdint>

#include "document/PageProps.h"

namespace QV {
class FBitmapRoot;
}

struct AppGlobals {
    PageProps defaultPageProps;
    // The "undoCache" setting in MB, kept within 0 to 65,536.
    int64_t undoCacheMB = 16;
    int32_t transferDpi = 72;
    int32_t openDpiOverride = -1;
    // A tree handed to the next new document, with its resolution and page.
    QV::FBitmapRoot* pendingBitmap = nullptr;
    int32_t pendingDpi = 72;
    PageProps* pendingPageProps = nullptr;

    void setUndoCacheMB(int64_t mb);
    int64_t undoLimitBytes() const { return undoCacheMB << 20; }
};

AppGlobals& appGlobals();
