#pragma once
// The menu filters of the artistic, deformation, block and picture family,
// as data: command ids, menus, class names, dialogs, macro kinds, tags,
// record sizes and whether the command takes the panel's colours.
#include <cstdint>
#include <span>

namespace QV {

struct FilterCommandRow {
    // Flag values of colourFlags.
    static constexpr uint8_t kColoursFromMenu = 1;
    static constexpr uint8_t kColoursOnReplay = 2;
    // recordSize of a record whose size varies.
    static constexpr int kVariableSize = 0;

    int commandId;
    const char* submenu;   // null: the top level of the filter menu
    const char* menuText;
    const char* commandClass;
    const char* dialogClass;
    int dialogId;
    int macroKind;
    const char* stepName;
    int32_t tag;   // the first tag of a family of sub-types
    int recordSize;
    uint8_t colourFlags;
};

std::span<const FilterCommandRow> filterCommandRows();
const FilterCommandRow* filterCommandRowById(int commandId);
const FilterCommandRow* filterCommandRowByMacroKind(int macroKind);

} // namespace QV
