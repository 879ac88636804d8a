#pragma once
// The window side of the document model that documents need from the
// program: message boxes over the main window, the wait cursor, new
// documents from a handed-over tree, and the book panel of the command panel.
#include "document/AppHooks.h"

class TarvMessageBoxHook : public MessageBoxHook {
public:
    void showStop(const char* text, const char* title) override;
};

class TarvCursorHook : public CursorHook {
public:
    void showWait() override;
    void showArrow() override;
};

class TarvNewDocumentHook : public NewDocumentHook {
public:
    void newDocument() override;
};

// Fills the document-side hooks; the others stay as they are.
void installDocumentHooks();
