/*
 * Turns the info a tool reports into the text and flags for the status bar. The kind picks both
 * the class that info is cast to and the format, so a kind must match the object's real class. A
 * new kind needs its own case here, since the default returns a result with nothing set.
 */
#include "app/shell/StatusValues.h"

#include "engine/tools/Info.h"

#include <cstdio>

StatusText statusTextFor(const QV::PinselInfo& info, int depth, int valueFormat)
{
    using QV::PinselInfo;
    StatusText out;
    char buf[128];
    // %s needs a real string, so a missing label prints as nothing.
    const char* label = info.label() ? info.label() : "";
    // The int casts cut toward zero: 12.9 prints as 12 and -0.5 as 0.
    auto pointText = [&](const char* format, float x, float y) {
        std::snprintf(buf, sizeof buf, format, label, int(x), int(y));
        out.text = buf;
    };
    switch (info.kind()) {
    // The one handled kind that reports a change without composing any text.
    case PinselInfo::KindEmpty:
        out.changed = true;
        out.keepShown = true;
        return out;
    case PinselInfo::KindRGB: {
        // Each channel carries its 8-bit value in the high byte. At depth 2, 32832 (0x8040) shows
        // as 32832 in format 0 and as 128.064 in format 1, where the digits after the point are
        // the low byte, 0 to 255, and not a decimal fraction.
        const auto& c = static_cast<const QV::Pinsel::InfoRGB&>(info);
        if (depth == 2 && valueFormat == 0) {
            std::snprintf(buf, sizeof buf, "色 R:%5d,G:%5d,B:%5d", c.red, c.green, c.blue);
            out.widthPane = 1;
        } else if (depth == 2 && valueFormat == 1) {
            std::snprintf(buf, sizeof buf, "色 R:%3d.%03d,G:%3d.%03d,B:%3d.%03d", c.red >> 8, c.red & 0xFF,
                          c.green >> 8, c.green & 0xFF, c.blue >> 8, c.blue & 0xFF);
            out.widthPane = 2;
        } else {
            // Also reached at depth 2 with any other valueFormat; the low byte is dropped, so
            // 32832 shows as 128.
            std::snprintf(buf, sizeof buf, "色 R:%3d,G:%3d,B:%3d", c.red >> 8, c.green >> 8, c.blue >> 8);
            out.widthPane = 3;
        }
        out.text = buf;
        out.changed = true;
        return out;
    }
    case PinselInfo::KindGray:
        // Gray shows the high byte alone, whatever depth and valueFormat say.
        std::snprintf(buf, sizeof buf, "%s C:%3d", label, static_cast<const QV::Pinsel::InfoGray&>(info).value >> 8);
        out.text = buf;
        out.changed = true;
        out.widthPane = 3;
        return out;
    case PinselInfo::KindPoint:
    case PinselInfo::KindPoint1:
    case PinselInfo::KindPoint2:
    case PinselInfo::KindDist:
    case PinselInfo::KindSize:
    case PinselInfo::KindSizeSrc:
    case PinselInfo::KindSizeDst:
    case PinselInfo::KindMove: {
        const auto& p = static_cast<const QV::Pinsel::InfoPoint&>(info);
        pointText("%s X:%4d,Y:%4d", p.point.x, p.point.y);
        out.changed = true;
        out.keepShown = true;
        return out;
    }
    case PinselInfo::KindRate: {
        const auto& p = static_cast<const QV::Pinsel::InfoPoint&>(info);
        // A rate travels in InfoPoint like the points above but keeps two decimals; pointText
        // would turn 0.75 into 0.
        std::snprintf(buf, sizeof buf, "%s X:%3.2f,Y:%3.2f", label, double(p.point.x), double(p.point.y));
        out.text = buf;
        out.changed = true;
        out.keepShown = true;
        return out;
    }
    case PinselInfo::KindDegree:
        std::snprintf(buf, sizeof buf, "%s %3.2f", label,
                      double(static_cast<const QV::Pinsel::InfoDegree&>(info).degrees));
        out.text = buf;
        out.changed = true;
        return out;
    case PinselInfo::KindR:
        std::snprintf(buf, sizeof buf, "%s R:%4d", label, int(static_cast<const QV::Pinsel::InfoR&>(info).radius));
        out.text = buf;
        out.changed = true;
        out.widthPane = 3;
        return out;
    default:
        // CMYK and unknown kinds leave the pane as it is.
        return out;
    }
}
