#pragma once
// The engine's host in the program: memory warnings give back reserve
// blocks and stop timers and painting while their box is open.
#include "engine/host/WGlobalEnv.h"

#include <windows.h>

#include <string>

class PCWGlobalEnv : public QV::WGlobalEnv {
public:
    void memoryWarning(int level, int used, int total) override;
    bool freeMemory(int size) override;
};

PCWGlobalEnv& programHost();
// Makes the program's host the engine's.
void installHostEnv();
// The program's folder with its final backslash.
std::string getProgramFolder();
// The user's pictures folder, else documents folder, with its final
// backslash; empty when the system names neither.
std::string getUserPictureFolder();
// The memory message over the main window.
void showMemoryMessage();
// Greys or enables the main window's menu bar.
void enableMainMenu(bool enable);
// Set on the main window while enableMainMenu(false) holds.
inline constexpr char kMenuGrayedProp[] = "TarvelinMenuGrayed";
// The shared user-interface font (created by the main frame).
HFONT sharedUiFont();
void createSharedUiFont(int horizontalDpi);
void deleteSharedUiFont();
