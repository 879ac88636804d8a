#pragma once
// The batch dialog: where the images come from, which recorder plays on
// each, and where and how the results are saved. Its block is the
// batch's 548-byte state.
#include <functional>
#include <string>
#include <vector>

#include "ui/controls/dialogs/CTarvDialog.h"
#include "ui/books/batch/BatchRules.h"

class CMacroBatchDialog : public CTarvDialog {
    FW_MESSAGE_MAP(CMacroBatchDialog, CTarvDialog);

public:
    static constexpr UINT kTemplateId = 170;
    enum : UINT {
        kSourceMode = 1865,
        kSourceButton = 1866,
        kIgnoreOpen = 1867,
        kRecorder = 1868,
        kSaveMode = 1869,
        kSaveButton = 1870,
        kIgnoreSave = 1871,
        kSourceType = 1872,
        kSaveType = 1873,
        kSourceFolder = 1883,
        kSaveFolder = 1884,
    };

    explicit CMacroBatchDialog(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    void OnSourceModeChange();
    void OnSaveModeChange();
    void OnSourceTypeChange();
    void OnSaveTypeChange();
    void OnSourceFolder();
    void OnSaveFolder();

    // The folder chooser: title, the folder it starts in, the filter list
    // and its 1-based entry in; the chosen path and entry out. The system's
    // chooser unless a test puts its own.
    using FolderChooser = std::function<bool(const char* title, const std::string& startFolder,
                                             const std::string& filter, std::string& path, int& entry)>;
    static FolderChooser& chooser();
    static bool RunFolderChooser(const char* title, const std::string& startFolder, const std::string& filter,
                                 std::string& path, int& entry);

    batch::BatchState state;
    // The recorder book's names in list order ("なし" comes first).
    std::vector<std::string> recorderNames;

private:
    void enableSource(bool on);
    void enableSave(bool on);
    int selection(UINT id) const;
};
