#pragma once
// The "ﾌｧｲﾙ" dialog of the named parameter sets: lists the files of one
// extension in a folder and loads, saves or deletes one by name. Ends with
// 100 (loaded into m_file), 101 (saved), 102 (deleted), 0 (an operation
// failed after its message) or IDCANCEL.
#include <string>

#include "framework/Dialog.h"
#include "ui/common/params/ParamFile.h"

class ProfileStore;

class CParamFileIODlg : public CDialog {
    FW_MESSAGE_MAP(CParamFileIODlg, CDialog);

public:
    enum : int { kTemplate = 318, kNameBox = 3720, kSave = 3721, kDelete = 3722 };
    enum : int { kLoaded = 100, kSaved = 101, kDeleted = 102, kFailed = 0 };

    explicit CParamFileIODlg(int mode = 0, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;   // load
    void OnSave();
    void OnDelete();

    int mode;
    std::string m_ext;      // with its dot, e.g. ".FFR"
    std::string m_folder;   // with its final backslash
    std::string m_name;
    CParamFile m_file;
    ProfileStore* store;    // the system's profile functions unless set

private:
    std::string NameText() const;
    // The typed name when it is usable; otherwise tells so and answers false.
    bool CheckName(const std::string& name);
    // The typed name and the path of its file when the name is usable and
    // the file is there; otherwise tells so and answers false.
    bool NamedFile(std::string& name, std::string& path);
    bool IsSystemFile(const std::string& path);
    void Tell(UINT id, const char* fallback, UINT type = MB_OK | MB_ICONEXCLAMATION);
    bool Ask(UINT id, const char* fallback);
};
