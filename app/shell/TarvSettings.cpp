/*
 * Moves the user's settings between the registry, this structure and the engine. Reading replaces
 * missing or unusable values with defaults and passes the undo limit on at once; the cache sizes
 * and display conversion reach the engine only through apply, which therefore has to follow read.
 * Writing reverses the unit conversions made on reading, so a stored value survives the round
 * trip. The conversion step can also run alone for a given screen depth.
 */
#include "app/shell/TarvSettings.h"

#include "document/AppGlobals.h"
#include "engine/host/CacheViewBase.h"
#include "engine/tiles/TileCaches.h"
#include "framework/App.h"

#include <algorithm>

namespace {
const char kSection[] = "Status";

int clampInt(int v, int lo, int hi)
{
    return std::clamp(v, lo, hi);
}
} // namespace

void TarvSettings::read(CWinApp& app, const std::string& programFolder, const std::string& pictureFolder)
{
    auto get = [&](const char* key, int def) { return int(app.GetProfileInt(kSection, key, def)); };
    unit = get("unit", 0) != 0 ? 1 : 0;
    // Stored in megabytes, kept in bytes: 16 becomes 16777216. The value is widened to 64 bits
    // before the shift, so 2048 MB or more wouldn't overflow an int.
    undoBytes = int64_t(clampInt(get("undoCache", 16), 0, int(kMaxUndoMB))) << 20;
    dispCache = clampInt(get("dispCache", 1250), 0, kMaxCacheUnits);
    drawCache = clampInt(get("drawCache", 1000), 0, kMaxCacheUnits);
    pressTime = get("pressTime", 300);
    // The registry holds whole hundredths: 220 is read as 2.2, and write turns it back.
    monitorCorrect = float(get("monitorCorrect", 0)) * 0.01f;
    stretchCorrect = get("stretchCorrect", 1) != 0 ? 1 : 0;
    displayCorrect = get("displayCorrect", 0) != 0 ? 1 : 0;
    displayDither = get("displayDither", 1) != 0 ? 1 : 0;
    valueFormat = get("valueFormat", 0);
    // An unknown format falls back to 0 instead of the nearest valid one: 7 gives 0, not 2.
    if (valueFormat < 0 || valueFormat > 2)
        valueFormat = 0;
    auto folder = [&](const char* key, const std::string& otherwise) {
        std::string s = app.GetProfileString(kSection, key, "").c_str();
        // A path of 260 characters or more doesn't fit a MAX_PATH buffer with its NUL; it is
        // dropped whole, since a shortened one would name another folder.
        if (s.size() >= 260)
            s.clear();
        return s.empty() ? otherwise : s;
    };
    // Nobody opens pictures from the program's folder: the first Open starts
    // where the user keeps them.
    loadDir = folder("loadDir", pictureFolder.empty() || pictureFolder.size() >= 260 ? programFolder : pictureFolder);
    saveDir = folder("saveDir", programFolder);
    appGlobals().setUndoCacheMB(undoBytes >> 20);
}

void TarvSettings::write(CWinApp& app) const
{
    auto put = [&](const char* key, int v) { app.WriteProfileInt(kSection, key, v); };
    put("unit", unit ? 1 : 0);
    put("undoCache", int(undoBytes >> 20));
    put("dispCache", dispCache);
    put("drawCache", drawCache);
    put("pressTime", pressTime);
    put("monitorCorrect", correctionHundredths(monitorCorrect));
    put("stretchCorrect", stretchCorrect);
    put("displayCorrect", displayCorrect);
    put("displayDither", displayDither);
    put("valueFormat", valueFormat);
    app.WriteProfileString(kSection, "loadDir", loadDir.c_str());
    app.WriteProfileString(kSection, "saveDir", saveDir.c_str());
}

void TarvSettings::applyDisplayConversion(int screenBits) const
{
    using View = QV::FBitmap::CacheViewBase;
    // One setting drives two engine switches. Each branch turns the unused one off first, so both
    // are never left on after a change of depth.
    if (screenBits < 24) {
        View::setFineConvert(false);
        View::setDither(displayDither != 0);
    } else {
        View::setDither(false);
        View::setFineConvert(displayDither != 0);
    }
}

void TarvSettings::apply(int screenBits) const
{
    // Integer division, so remainders are lost: the default 1250 gives 312 here, and 1000 gives
    // 125 for the draw cache.
    QV::FBitmap::CacheViewBase::setTileCacheSize(dispCache / 4);
    QV::setDrawCacheCount(drawCache / 8);
    QV::FBitmap::CacheViewBase::setDisplayGamma(monitorCorrect);
    applyDisplayConversion(screenBits);
}

int screenBitsPerPixel()
{
    HDC dc = ::GetDC(nullptr);
    // Both factors are needed, as a display may spread its colour bits over planes: 1 plane of 32
    // bits gives 32, 4 planes of 1 bit give 4.
    int bits = ::GetDeviceCaps(dc, PLANES) * ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(nullptr, dc);
    return bits;
}
