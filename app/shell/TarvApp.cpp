#include "app/shell/TarvApp.h"
#include "app/shell/ViewComposes.h"
#include "imagelib/core/Twain.h"
#include "app/shell/TarvMacroTargets.h"
#include "app/shell/RecordedCommand.h"

#include "document/imageio/ImageFileOps.h"
#include "app/shell/CBmpFileLoadIo.h"
#include "document/win/FileNames.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvDde.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvDocHooks.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/TarvViewCommands.h"
#include "app/shell/TarvWindowHooks.h"
#include "ui/controls/dialogs/CDirSelectDlg.h"
#include "app/shell/dialogs/CTarvAboutDlg.h"
#include "app/shell/dialogs/CTarvSplashDlg.h"
#include "app/shell/print/FrameworkPrinterPage.h"
#include "document/AppGlobals.h"
#include "document/FileMessage.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/transform/ReducedCopies.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/aids/AidFactories.h"
#include "engine/tiles/Memory.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/dialogs/ColourChoiceHook.h"
#include "framework/Doc.h"
#include "framework/HeldKeys.h"
#include "imagelib/core/ImageLIB.h"
#include "ui/books/box/TvkEleBox.h"
#include "ui/color/choice/CColorChoice.h"
#include "ui/color/model/FolderText.h"
#include "ui/color/model/PickerModel.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/pens/FolderList.h"
#include "resources/TarvResource.h"

#include <clocale>
#include <mutex>
#include <cstring>

const char kInstanceMutexName[] = "Brimlow Tarvelin";
const char kMainMutexName[] = "Brimlow Tarvelin Main";

namespace {
// The brush page: record 138 at its exact size, stored on every change;
// its image stamps come from the active view's target.
void restoreBrushPage(CTarvApp& app, CTarvMainFrame& main)
{
    constexpr int kBrushPageId = 138;
    TvkPenBrush& page = main.cmdPanel.penBox.BrushPage();
    std::vector<uint8_t> record;
    if (app.GetStateBlob(kBrushPageId, record))
        page.RestoreState(record.data(), int32_t(record.size()));
    page.storeState = [&app](const uint8_t* bytes, int size) { app.SetStateBlob(kBrushPageId, bytes, size_t(size)); };
    page.stampSource = []() -> QV::FBitmap* {
        TvkPinsel* engine = viewcommands::engineFor(getActiveView());
        return engine ? engine->target : nullptr;
    };
}

// The image, tone and sample pages' folders: records 172, 142 and 140,
// each taken only at its exact size and stored again when it changes.
void restorePenFolders(CTarvApp& app, CTarvMainFrame& main)
{
    TvkPenBox& box = main.cmdPanel.penBox;
    const auto restore = [&app](int id, auto& page) {
        std::vector<uint8_t> record;
        std::string folder;
        if (app.GetStateBlob(id, record) && pens::readFolderRecord(record.data(), int32_t(record.size()), folder))
            page.SetFolder(folder);
        page.storeFolder = [&app, id](const std::string& f) {
            uint8_t bytes[pens::kFolderRecordSize];
            pens::writeFolderRecord(f, bytes);
            app.SetStateBlob(id, bytes, sizeof bytes);
        };
    };
    restore(172, box.ImagePage());
    restore(142, box.TexturePage());
    restore(140, box.SamplePage());
    box.SamplePage().report = [](const char* text) { AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION); };
}
} // namespace

namespace {
// The arrow keys move the selected path points through this aid.
QV::FStroke::Aid* makePathMove(void* context, float dx, float dy)
{
    return new QV::FStroke::AidMove(context, QV::TmpPoint<float>(dx, dy));
}

// The tool engine's reduced copies for filter previews.
QV::FBitmap* reduceForFilters(QV::FBitmap* node, int factor)
{
    return QV::reducedRGB(node, factor, nullptr, false);
}

// A colour page's folder from its state record at the record's exact size.
bool folderFromState(const CTarvApp& app, int id, std::string& folder)
{
    std::vector<uint8_t> record;
    return app.GetStateBlob(id, record) && tvcolor::folderFromRecord(record.data(), int32_t(record.size()), folder);
}

// Stores a colour page's folder in its state record again.
std::function<void(const std::string&)> folderStore(CTarvApp& app, int id)
{
    return [&app, id](const std::string& f) {
        uint8_t bytes[tvcolor::kFolderRecordSize];
        if (tvcolor::folderToRecord(f, bytes))
            app.SetStateBlob(id, bytes, sizeof bytes);
    };
}
} // namespace

void CTarvCommandLineInfo::ParseParam(const char* param, bool flag, bool)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    // The framework's end-of-line step is left out: the command stays "new".
    // A name too long for the long form is handed on whole, to be refused
    // by name: cut, it would name another file.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty() && open_) {
        char path[260];
        open_(getLongDisplayPath(path, param, sizeof path) ? path : param);
    }
}

FW_MESSAGES(CTarvApp)
{
    return {
        fw::command(fw::ID_FILE_NEW, &CTarvApp::OnFileNew),
        fw::command(fw::ID_FILE_OPEN, &CTarvApp::OnFileOpen),
        fw::command(kToolLayoutCommand, &CTarvApp::OnToolLayout),
        fw::command(kTipsCommand, &CTarvApp::OnTips),
        fw::command(ID_FILE_CLOSE_ALL, &CTarvApp::OnCloseAll),
        fw::command(fw::ID_APP_EXIT, &CWinApp::OnAppExit),
        fw::command_range(fw::ID_FILE_MRU_FILE1, fw::ID_FILE_MRU_FILE4, &CWinApp::OnOpenRecentFile),
        fw::update(fw::ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
        fw::command(ID_FILE_TWAIN_SELECT, &CTarvApp::OnTwainSelect),
        fw::command(ID_FILE_TWAIN_ACQUIRE, &CTarvApp::OnTwainAcquire),
        fw::update(ID_FILE_TWAIN_SELECT, &CTarvApp::OnUpdateTwainSelect),
        fw::update(ID_FILE_TWAIN_ACQUIRE, &CTarvApp::OnUpdateTwainAcquire),
        fw::command(fw::ID_APP_ABOUT, &CTarvApp::OnAbout),
        fw::update(fw::ID_APP_ABOUT, &CTarvApp::OnUpdateAbout),
        recordedCommand(ID_APP_SETTINGS, &CTarvApp::RunSettingsDialog),
    };
}

CTarvApp::CTarvApp() : CWinApp("Tarvelin")
{
    setDialogStateHook(this);
}

CTarvApp::~CTarvApp()
{
    if (dialogStateHook() == this)
        setDialogStateHook(nullptr);
}

std::vector<std::string> CTarvApp::CommandLineArguments()
{
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i)
        args.emplace_back(__argv[i]);
    return args;
}

void CTarvApp::HandOverToFirstInstance(const std::vector<std::string>& arguments, DWORD waitMs)
{
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    // The first instance's frame is complete once its "Main" mutex exists;
    // a first instance that died meanwhile leaves nobody to wait for.
    for (DWORD waited = 0;; waited += 50) {
        if (HANDLE main = ::OpenMutexA(SYNCHRONIZE, FALSE, kMainMutexName)) {
            ::CloseHandle(main);
            break;
        }
        HANDLE first = ::OpenMutexA(SYNCHRONIZE, FALSE, kInstanceMutexName);
        if (!first || waited >= waitMs) {
            if (first)
                ::CloseHandle(first);
            return;
        }
        ::CloseHandle(first);
        ::Sleep(50);
    }
    if (HWND wnd = ::FindWindowA(nullptr, "Tarvelin")) {
        HWND popup = ::GetLastActivePopup(wnd);
        ::SetForegroundWindow(popup ? popup : wnd);
        if (::IsIconic(wnd))
            ::ShowWindow(wnd, SW_RESTORE);
    }
    if (!arguments.empty())
        sendArgumentsToFirstInstance(arguments);
}

namespace {

std::vector<CTarvApp::StartupHook>& startupHooks()
{
    static std::vector<CTarvApp::StartupHook> hooks;
    return hooks;
}

} // namespace

void CTarvApp::AddStartupHook(StartupHook hook)
{
    if (hook)
        startupHooks().push_back(hook);
}

void CTarvApp::RunStartupHooks()
{
    for (StartupHook hook : startupHooks())
        hook();
}

bool CTarvApp::InitInstance()
{
    instanceMutex = nullptr;
    twainPresent = bookBarMode = savedPanelHeight = 0;
    appGlobals().pendingBitmap = nullptr;
    appGlobals().pendingDpi = 72;

    // Creation decides: two quick starts cannot both become the first.
    HANDLE mutex = ::CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    if (!mutex)
        return false;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        HandOverToFirstInstance(CommandLineArguments(), 30000);
        return false;
    }
    instanceMutex = mutex;

    if (!VUZ32EDA::Init(VUZ32EDA::kVersion))
        return false;
    installHostEnv();
    installDocumentHooks();
    installShellMacroSeams();
    // Without the engine's reserve (it ends the process itself) or the work
    // buffers the program does not start.
    QV::allocReserve();
    if (!takeWorkBuffers()) {
        showMemoryMessage();
        return false;
    }
    {
        FrameworkPrinterPage printer(*this);
        getDefaultPageProps(defaultPageProps, &printer);
    }
    appGlobals().defaultPageProps = defaultPageProps;
    twainPresent = TwainLIB::IsInstall() ? 1 : 0;
    std::setlocale(LC_ALL, "");
    {
        // Only whether the picture is wanted ("/nologo" and the like).
        CCommandLineInfo plain;
        ParseCommandLine(plain);
        CTarvSplashDlg::EnableSplashScreen(plain.m_bShowSplash && showSplash);
    }

    SetRegistryKey("Brimlow");
    LoadStdProfileSettings(4);
    settings.read(*this, getProgramFolder(), getUserPictureFolder());
    settings.apply(screenBitsPerPixel());
    settingsLoaded = true;

    // What the engine's seams wait for, before any document is read.
    QV::FStroke::installDocumentPaths();
    QV::installGeometryHooks();
    QV::installEngineAidFactories();
    QV::Pinsel::setPathMoveFactory(makePathMove);
    QV::Pinsel::setReducer(reduceForFilters);
    QV::Pinsel::setFocusMask(QV::Pinsel::outFocusMask);
    QV::installFilterLayers();
    RunStartupHooks();
    InstallFilterDialogStore();

    // Before the frame: its creation reads record 128.
    if (!stateStoreFileSet) {
        const std::string folder = getProgramFolder();
        stateStoreFile = folder.empty() ? std::string() : folder + "Env\\DialogPos.dat";
    }
    LoadStateStore();

    AddDocTemplate(fw::MakeTemplate<CTarvDoc, CTarvChildFrame, CTarvView>(IDR_TARVTYPE));
    auto* main = new CTarvMainFrame;
    if (!main->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | fw::FWS_ADDTOTITLE)) {
        delete main;
        return false;
    }
    m_pMainWnd = main;
    // The engine and the documents reach the windows from here on.
    windowHooks().install();
    main->DragAcceptFiles();
    EnableShellOpen();

    CTarvCommandLineInfo info([this](const char* path) { OpenDocumentFile(path); });
    ParseCommandLine(info);
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(info))
        return false;
    main->ShowWindow(m_nCmdShow);
    main->UpdateWindow();

    main->cmdPanel.SelectTool(CTarvCmdPanel::ToolBrush, true);
    RestorePanelState(*main);
    restoreBrushPage(*this, *main);
    RestoreTextureFolder(*main);
    restorePenFolders(*this, *main);
    RestoreSwatchFolder(*main);
    RestorePickerMode(*main);
    // Last: its checked button chooses the tool the program starts with.
    main->cmdPanel.toolBox.RestoreState();
    return true;
}

// The texture page's folder: record 137 at its exact size, stored again when
// the page goes. The page lists and reads files and picks its folder
// through the program's own routines.
void CTarvApp::RestoreTextureFolder(CTarvMainFrame& main)
{
    constexpr int kTextureFolderId = 137;
    TvkColorTexture& texture = main.cmdPanel.colorBox.texture;
    TvkColorTexture::findFiles = findFilesByExtension;
    TvkColorTexture::loadImage = loadImageFileAsRgb;
    texture.chooseFolder = [&texture](const std::string& folder, std::string& path) {
        int entry = 1;
        return CDirSelectDlg::Choose(&texture, "ﾃｸｽﾁｬﾌｫﾙﾀﾞの選択", folder, TvkColorTexture::ImageFilter().c_str(), path,
                                     entry);
    };
    std::string folder;
    if (folderFromState(*this, kTextureFolderId, folder))
        texture.SetFolder(folder);
    texture.FillFileList();
    texture.storeFolder = folderStore(*this, kTextureFolderId);
}

// The swatch page's folder: record 134 at its exact size, stored again when
// the page goes.
void CTarvApp::RestoreSwatchFolder(CTarvMainFrame& main)
{
    constexpr int kSwatchFolderId = 134;
    TvkColorSample& swatches = main.cmdPanel.colorBox.swatches;
    std::string folder;
    if (folderFromState(*this, kSwatchFolderId, folder))
        swatches.SetFolder(folder);
    swatches.storeFolder = folderStore(*this, kSwatchFolderId);
}

// The picker's mode: record 135 at its exact size, stored on every change.
// The pickers and the colour choice dialog also learn the program's value
// form and where the drawing colour and the swatches live.
void CTarvApp::RestorePickerMode(CTarvMainFrame& main)
{
    constexpr int kPickerModeId = 135;
    TvkColorPicker& picker = main.cmdPanel.colorBox.picker;
    TvkColorPicker::valueFormat = [] {
        CTarvApp* app = getTarvApp();
        return app ? app->settings.valueFormat : 0;
    };
    // Looked up at each use: a main frame may end before the hooks do.
    CColorChoice::drawingColour = [] {
        CTarvCmdPanel* panel = getCmdPanel();
        return panel ? panel->DrawColor() : QV::Color16(0, 0, 0, 0xFFFF);
    };
    CColorChoice::collection = []() -> const tvcolor::SampleList* {
        CTarvCmdPanel* panel = getCmdPanel();
        return panel ? &panel->colorBox.swatches.grid.entries : nullptr;
    };
    FilterColourChoice::install(&CColorChoice::Choose);
    std::vector<uint8_t> record;
    if (GetStateBlob(kPickerModeId, record)) {
        const int32_t code = tvcolor::readModeRecord(record.data(), int32_t(record.size()));
        picker.RestoreMode(&code);
    }
    picker.storeMode = [this](int code) {
        uint8_t bytes[4];
        tvcolor::storeModeRecord(code, bytes);
        SetStateBlob(kPickerModeId, bytes, sizeof bytes);
    };
}

void CTarvApp::RestorePanelState(CTarvMainFrame& main)
{
    // Only the two lengths the panel wrote are taken; anything else keeps
    // the defaults and shows the panel at its first place.
    main.RestoreRecorderFolder();
    std::vector<uint8_t> state;
    if (GetStateBlob(kPanelStateId, state) && main.cmdPanel.RestoreToolState(state.data(), state.size()))
        return;
    // The first place: at the right edge of the work area below the main
    // window's menu, the boxes stacked as the customisation says.
    ApplyDefaultToolLayout();
    main.cmdPanel.ApplyWindowPart(PanelWindowPart{}, false);
}

int CTarvApp::ShowAboutBox()
{
    CTarvAboutDlg dlg;
    dlg.DoModal();
    return 1;
}

// The version box can always be shown.
void CTarvApp::OnUpdateAbout(CCmdUI* ui) { ui->Enable(true); }

void CTarvApp::OnAbout()
{
    if (ShowAboutBox() == 1)
        RecordMacroStep(fw::ID_APP_ABOUT);
}

int CTarvApp::ExitInstance()
{
    if (instanceMutex) {
        ::ReleaseMutex(instanceMutex);
        ::CloseHandle(instanceMutex);
        instanceMutex = nullptr;
        // A start that failed before the settings were read keeps the user's.
        if (settingsLoaded)
            settings.write(*this);
    }
    stateStore_.clear();
    viewComposes.reset();
    freeWorkBuffers();
    QV::freeReserve();
    VUZ32EDA::Exit();
    return CWinApp::ExitInstance();
}

namespace {

// The book's idle pass for the active document: thumbnails only while no
// filter holds its pixels. The undo page needs no pixels of a document and
// has its pass without one too (its snapshots are listed at start, before
// any document). True when it did a slice of work (more may be left).
bool bookIdlePass()
{
    CTarvCmdPanel* panel = getCmdPanel();
    if (!panel || !panel->bookBox.GetSafeHwnd())
        return false;
    TvkEleBox& box = panel->bookBox;
    if (CTarvDoc* doc = getActiveDoc()) {
        std::unique_lock<std::mutex> lock(doc->image.pixelLock, std::try_to_lock);
        if (!doc->busy && lock.owns_lock())
            return box.IdleUpdate(5);
    }
    if (box.tabCtrl.GetCurSel() == TvkEleBox::UndoPage)
        return box.undoPage.IdleUpdate(5);
    return false;
}

// A document just opened shows its thumbnails at once, not row by row over
// the next idle passes.
void flushBookThumbnails()
{
    CTarvDoc* doc = getActiveDoc();
    CTarvCmdPanel* panel = getCmdPanel();
    if (!doc || !panel || !panel->bookBox.GetSafeHwnd())
        return;
    std::unique_lock<std::mutex> lock(doc->image.pixelLock, std::try_to_lock);
    if (doc->busy || !lock.owns_lock())
        return;
    CEleLayerView& list = panel->bookBox.layerPage.list;
    if (list.GetSafeHwnd())
        list.Invalidate(false);
    list.FlushThumbnails();
}

} // namespace

bool CTarvApp::OnIdle(LONG count)
{
    bool more = CWinApp::OnIdle(count);
    if (memoryWarningActive)
        return more;
    bool answer = count == 1000 ? more : true;
    CTarvMainFrame* main = getMainFrame();
    if (count == 100 && main) {
        try {
            main->PointerLeftCheck();
        } catch (...) {
            return false;
        }
    }
    // A slice at a time, pass after pass while there is more: the rows of
    // a document shown without a message to follow (the one left in front
    // when another closed) fill in by themselves.
    if (count == 0 || bookWorkLeft_)
        bookWorkLeft_ = bookIdlePass();
    if (count == 0)
        heldKeys().ResumeIfDue();
    if (main) {
        // Whatever way a document came, the frame repaints it.
        if (count == 0 && GetOpenDocumentCount() > 0)
            main->StartTicking();
        main->ArmIdleCompression(true);
    }
    return answer;
}

bool CTarvApp::RestartsIdle(const MSG& msg)
{
    if (msg.message == WM_TIMER && m_pMainWnd && msg.hwnd && msg.hwnd == m_pMainWnd->GetSafeHwnd())
        return false;
    return CWinApp::RestartsIdle(msg);
}

CDocument* CTarvApp::OpenDocumentFile(const char* path) { return OpenDocumentPath(path, false); }

CDocument* CTarvApp::OpenDocumentFileAsStored(const char* path) { return OpenDocumentPath(path, true); }

CDocument* CTarvApp::OpenDocumentPath(const char* path, bool asStored)
{
    if (path && std::strlen(path) > kMaxPathBytes) {
        RefuseLongName(path);
        return nullptr;
    }
    CDocument* doc = asStored && path && *path && !GetTemplates().empty()
                         ? GetTemplates().front()->OpenNewDocumentFile(path)
                         : CWinApp::OpenDocumentFile(path);
    if (doc)
        flushBookThumbnails();
    return doc;
}

void CTarvApp::RefuseLongName(const char* path)
{
    // Named as every file's box is, the file's name first.
    const std::string text = namedFileMessage(cutForMessage(path), "ファイルを開けませんでした。");
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void CTarvApp::OnFileNew()
{
    currentFileCommand = fw::ID_FILE_NEW;
    // The document records the step with its dialog.
    NewDocument(true, false, nullptr, 0);
    currentFileCommand = 0;
}

void CTarvApp::OnFileOpen()
{
    currentFileCommand = fw::ID_FILE_OPEN;
    const int result = OpenFiles(true, false, nullptr, 0);
    currentFileCommand = 0;
    if (result == 1)
        RecordMacroStep(fw::ID_FILE_OPEN);
}

void CTarvApp::OnCloseAll()
{
    if (SaveAllModified())
        CloseAllDocuments(false);
}

void CTarvApp::OnUpdateNever(CCmdUI* ui)
{
    ui->Enable(false);
}

int CTarvApp::NewDocument(bool showDialog, bool applyParams, const void* params, int length)
{
    return RunFileNew(showDialog, applyParams, params, length, nullptr);
}

int CTarvApp::RunFileNew(bool showDialog, bool applyParams, const void* params, int length, void* writeBack)
{
    newDocShowDialog = showDialog;
    newDocApplyParams = applyParams;
    newDocParams = params;
    newDocParamsLength = length;
    newDocResult = 0;
    newDocWriteBack = writeBack;
    CWinApp::OnFileNew();
    // The flags hold for this call only: a document made later by the
    // framework alone shows no dialog.
    newDocWriteBack = nullptr;
    newDocShowDialog = false;
    return newDocResult;
}

int CTarvApp::NewDocumentFrom(QV::FBitmapRoot* root, int dpi, const PageProps& page, bool showDialog)
{
    AppGlobals& globals = appGlobals();
    PageProps props = page;
    globals.pendingBitmap = root;
    globals.pendingDpi = dpi;
    globals.pendingPageProps = &props;
    const int made = NewDocument(showDialog, false, nullptr, 0);
    // A document that was not made leaves the tree behind.
    delete globals.pendingBitmap;
    globals.pendingBitmap = nullptr;
    globals.pendingDpi = 72;
    globals.pendingPageProps = nullptr;
    return made;
}

int CTarvApp::NewDocumentWriteBack(bool showDialog, void* params, int length)
{
    return RunFileNew(showDialog, params != nullptr, params, length, params);
}

int CTarvApp::OpenFiles(bool showDialog, bool returnName, char* path, int size, bool asStored)
{
    AppGlobals& globals = appGlobals();
    if (!showDialog) {
        if (!path)
            return 1;
        if (!OpenDocumentPath(path, asStored))
            return 2;
        std::string folder(path, nameOffset(path));
        if (!folder.empty())
            settings.loadDir = folder;
        return 1;
    }
    CBmpFileLoadIo dialog;
    dialog.setMaxFiles(20);
    dialog.setTitle("開く");
    dialog.setInitialPath(path && *path ? path : settings.loadDir.c_str());
    const int chosen = dialog.run();
    if (chosen < 1)
        return 0;
    // Every chosen file is tried; each failure tells its own.
    int result = 1;
    for (int i = 0; i < chosen; ++i) {
        globals.openDpiOverride = -1;
        // One native file: the library hands its load options over first.
        if (chosen == 1 && isNativeFileName(dialog.fileName(0)))
            dialog.openFileAt(CBmpFileLoadIo::kNativePreload);
        const char* name = dialog.fileName(i);
        if (!name || !OpenDocumentPath(name, asStored))
            result = 2;
    }
    globals.openDpiOverride = -1;
    if (returnName && path && size == 260 && dialog.fileName(0))
        copyTextBounded(path, 260, dialog.fileName(0), std::strlen(dialog.fileName(0)));
    settings.loadDir = dialog.folder();
    return result;
}

