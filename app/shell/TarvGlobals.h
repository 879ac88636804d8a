#pragma once
// The program's ways in: the main frame, its active view and document, and
// the application values every part reads.
#include <cstdint>

class CTarvMainFrame;
class CTarvView;
class CTarvDoc;
class CTarvApp;
class CTarvCmdPanel;

CTarvMainFrame* getMainFrame();
CTarvView* getActiveView();
CTarvDoc* getActiveDoc();
CTarvApp* getTarvApp();
// The main frame's command panel; null without a main frame.
CTarvCmdPanel* getCmdPanel();
// Tells every view of every open document whether a path tool is current.
void tellAllViewsPathMode(int pathMode);

// The id of the file command now running, 0 otherwise.
extern unsigned currentFileCommand;
// Set while a memory warning is on the screen: timers and painting wait.
extern bool memoryWarningActive;

// Five 64 KB blocks held back from start-up; a memory warning gives back one.
inline constexpr int kWorkBufferCount = 5;
inline constexpr size_t kWorkBufferSize = 65536;
bool takeWorkBuffers();
// Frees one held block; false when none is left.
bool releaseOneWorkBuffer();
void freeWorkBuffers();
int heldWorkBuffers();
