#pragma once
// The size dialog's four edits (percent and pixels on each axis) follow
// each other: what a typed text makes the other edits show.
#include <optional>
#include <string>

namespace scaleedits {

constexpr double kMinPercent = 0.0625;
constexpr double kMaxPercent = 1600.0;
constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 8000;

enum class Axis { Width, Height };

// New texts for the edits that change; the typed edit keeps its text.
struct Update {
    std::optional<std::string> widthPercent, heightPercent, widthPixels, heightPixels;
    bool operator==(const Update&) const = default;
};

// The reference sizes count as at least 1.
Update percentTyped(Axis axis, const char* text, int sourceWidth, int sourceHeight, bool linked);
Update pixelsTyped(Axis axis, const char* text, int sourceWidth, int sourceHeight, bool linked);

// The arithmetic behind them.
double typedPercent(const char* text); // clamped
int typedPixels(const char* text);     // clamped
int pixelsOfPercent(int source, double percent);
double percentOfPixels(int pixels, int source);
int linkedPixels(int source, double percent);

} // namespace scaleedits
