#pragma once
// The application object: one instance, start-up order, settings and the
// application commands.
#include "document/PageProps.h"
#include "document/dialogs/WindowStateStore.h"
#include "app/shell/TarvSettings.h"
#include "framework/App.h"
#include "ui/controls/dialogs/DialogStateHook.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ViewComposes;
namespace fw {
class HeldKeys;
}

namespace QV {
class FBitmapRoot;
}

// Opens each file as it is parsed, once the first plain argument is known.
class CTarvMainFrame;

class CTarvCommandLineInfo : public CCommandLineInfo {
public:
    explicit CTarvCommandLineInfo(std::function<void(const char*)> open) : open_(std::move(open)) {}
    void ParseParam(const char* param, bool flag, bool last) override;

private:
    std::function<void(const char*)> open_;
};

class MacroParamSource;
class CTarvDialog;

class CTarvApp : public CWinApp, public DialogStateHook {
    FW_MESSAGE_MAP(CTarvApp, CWinApp);

public:
    CTarvApp();
    ~CTarvApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    bool OnIdle(LONG count) override;
    // The main frame's own timer ticks change nothing the idle steps show:
    // they do not start idle processing again.
    bool RestartsIdle(const MSG& msg) override;
    CDocument* OpenDocumentFile(const char* path) override;
    // The file read into a new document even when one holds it already, so
    // that the batch and its recorder work on the file as stored and leave
    // the documents the user has open as they are.
    CDocument* OpenDocumentFileAsStored(const char* path);
    // The open-failure message for a name too long to open, shown cut.
    static void RefuseLongName(const char* path);

    void OnFileNew();
    void OnFileOpen();
    void OnCloseAll();
    void OnUpdateNever(CCmdUI* ui);
    void OnTwainSelect();
    void OnTwainAcquire();
    void OnUpdateTwainSelect(CCmdUI* ui);
    // Asks whether a source manager can be loaded, at every update.
    void OnUpdateTwainAcquire(CCmdUI* ui);
    // The scanner's source selection: 1, or 0 after a failure shown.
    int SelectTwainSource();
    // Each scanned image becomes a new document: 1 done or cancelled, 2 a
    // failure shown.
    int AcquireFromTwain();
    void OnAbout();
    void OnUpdateAbout(CCmdUI* ui);
    // The About box, modal; answers 1 (it has no parameters).
    int ShowAboutBox();

    // The settings dialog (TarvAppSettings.cpp): 1 after OK, 0 cancelled.
    int RunSettingsDialog();
    // After the settings changed, during the correction's live preview and
    // after Cancel's restore, in this order: the engine's caches (settings
    // only), the display correction, the depth's conversion and the idle
    // compression (settings only), every view's smoothing and repaint.
    void ApplyDisplayChange(bool settingsChanged, float correction);
    // Empties the window-state store and resets the panel's tools.
    void ResetBoxes();
    // Command help as a pop-up, the general contexts as the help finder.
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;
    bool PreTranslateMessage(MSG* msg) override;
    // The menu keys and shortcuts typed while a filter's final render runs
    // wait here until none runs (the menu bar is greyed meanwhile).
    fw::HeldKeys& heldKeys();

    int NewDocument(bool showDialog, bool applyParams, const void* params, int length);
    // A new document of a tree at the page's properties and a resolution;
    // the document takes the tree, or the tree is freed.
    int NewDocumentFrom(QV::FBitmapRoot* root, int dpi, const PageProps& page, bool showDialog = false);
    // The same; after OK the dialog's final state is written back into a
    // block of its exact length.
    int NewDocumentWriteBack(bool showDialog, void* params, int length);
    int OpenFiles(bool showDialog, bool returnName, char* path, int size, bool asStored = false);
    // Records the command's step while the recorder records (the dialog's
    // state becomes its block).
    void RecordMacroStep(int commandId, MacroParamSource* dialog = nullptr);
    // The application's steps: 1 done, 0 cancelled, 2 not possible here.
    // The block is the caller's to lose: with updateParams a dialog writes
    // the user's choice into it (the other replay entry points alike).
    int ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length);

    // The window-state store: read from its file before the main frame
    // exists, written back when the main frame goes.
    bool GetStateBlob(int id, std::vector<uint8_t>& out) const;
    // The command panel's state record and the tool-box customisation.
    static constexpr int kPanelStateId = 201;
    static constexpr int kToolBoxLayoutId = 179;
    static constexpr UINT kToolLayoutCommand = 34891;
    // The tips command: taken and ignored, so it reaches no other handler.
    static constexpr UINT kTipsCommand = 105;
    void OnTips() {}
    void RestorePanelState(CTarvMainFrame& main);
    void RestoreTextureFolder(CTarvMainFrame& main);
    void RestoreSwatchFolder(CTarvMainFrame& main);
    void RestorePickerMode(CTarvMainFrame& main);
    // Lays the panel's boxes out from the stored tool-box customisation.
    void ApplyToolBoxLayout();
    // Command 34891: the tool-box customisation dialog, applied on OK (1).
    int RunToolLayoutDialog();
    // Start-up without a stored panel state: the panel at the right edge of
    // the work area, laid out from the stored or default customisation.
    void ApplyDefaultToolLayout();
    void OnToolLayout();
    void SetStateBlob(int id, const void* data, size_t size);
    void ClearStateStore() { stateStore_.clear(); }
    // Moves the window where the record says, or centres it on its parent
    // when there is none or the place is not wholly on the screen.
    void RestoreWindowPos(CWnd* wnd, int id) override;
    void StoreWindowPos(CWnd* wnd, int id) override;
    void StoreWindowPosAt(int id, int x, int y);
    bool RestoreDialogState(CTarvDialog& dialog, int id) override;
    void SaveDialogState(CTarvDialog& dialog, int id) override;
    // The file; false when it is missing, foreign, newer or damaged (what
    // was read before the damage stays).
    bool LoadStateStore();
    // Replaces the file only once every byte of the new one is written.
    bool SaveStateStore();
    // At shut-down, while `owner` still stands: writes the file and tells
    // the user when that failed.
    void SaveStateStoreAtExit(CWnd* owner);
    const WindowStateStore& StateStore() const { return stateStore_; }
    // The store's file; start-up sets the program folder's unless set
    // before. Empty keeps the store in memory only.
    std::string stateStoreFile;
    bool stateStoreFileSet = false;

    // Registrations the program runs before the application starts (the
    // command libraries' filter commands); run in the order added.
    using StartupHook = void (*)();
    static void AddStartupHook(StartupHook hook);
    static void RunStartupHooks();

    // The arguments of a second start, as given.
    static std::vector<std::string> CommandLineArguments();
    // The second start: waits for the first instance's frame, brings it
    // forward and hands the arguments over. `waitMs` bounds the wait.
    static void HandOverToFirstInstance(const std::vector<std::string>& arguments, DWORD waitMs);

    HANDLE instanceMutex = nullptr;
    bool newDocShowDialog = false;
    bool newDocApplyParams = false;
    const void* newDocParams = nullptr;
    void* newDocWriteBack = nullptr;
    int newDocParamsLength = 0;
    int newDocResult = 0;
    int twainPresent = 0;
    int bookBarMode = 0;
    int savedPanelHeight = 0;
    TarvSettings settings;
    // False keeps the start-up picture away whatever the command line says
    // (the in-process tests start the application many times).
    bool showSplash = true;
    // Set once the settings were read: only then are they written back.
    bool settingsLoaded = false;
    PageProps defaultPageProps;
    // The fill, border and path-fill composes, made on first use.
    std::unique_ptr<ViewComposes> viewComposes;

private:
    // The filter dialogs keep their positions and records in this store.
    static void InstallFilterDialogStore();
    // File > New for one call with its parameters and the block its dialog
    // writes back into (null for none).
    int RunFileNew(bool showDialog, bool applyParams, const void* params, int length, void* writeBack);
    CDocument* OpenDocumentPath(const char* path, bool asStored);

    WindowStateStore stateStore_;
    // The book did a slice of its thumbnails in the last idle pass.
    bool bookWorkLeft_ = false;
    std::unique_ptr<fw::HeldKeys> heldKeys_;
};

extern const char kInstanceMutexName[];
extern const char kMainMutexName[];
