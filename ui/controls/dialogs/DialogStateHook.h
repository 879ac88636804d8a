#pragma once
// Where the program's own dialogs keep their places and the parameters of
// their last OK. The application installs itself; without it (in tests of
// a panel alone) a dialog opens where its template puts it and keeps
// nothing.
class CWnd;
class CTarvDialog;

class DialogStateHook {
public:
    virtual ~DialogStateHook() = default;
    virtual void RestoreWindowPos(CWnd* wnd, int id) = 0;
    virtual void StoreWindowPos(CWnd* wnd, int id) = 0;
    virtual bool RestoreDialogState(CTarvDialog& dialog, int id) = 0;
    virtual void SaveDialogState(CTarvDialog& dialog, int id) = 0;
};

// Answers the hook it replaces; null takes it away.
DialogStateHook* setDialogStateHook(DialogStateHook* hook);
DialogStateHook* dialogStateHook();
