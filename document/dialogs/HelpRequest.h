#pragma once
// How the application passes a help request on: a command's context shown
// as a pop-up, the general contexts as the help finder.
#include <cstdint>

struct HelpRequest {
    uint32_t context;
    uint32_t command;
};

namespace help {
constexpr uint32_t kContext = 0x0001;
constexpr uint32_t kContextPopup = 0x0008;
constexpr uint32_t kFinder = 0x000B;
} // namespace help

HelpRequest mapHelpRequest(uint32_t context, uint32_t command);
