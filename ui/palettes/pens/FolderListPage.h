#pragma once
// What the image brush and tone pages share: a folder beside the program
// (changed through a folder chooser, remembered in a 260-byte record), its
// last component in a label whose menu changes or resets it, and a sorted
// list of the folder's files that reselects the last chosen name.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/PaletteHandlers.h"

class FolderListPage : public CPaletteDialog {
    FW_MESSAGE_MAP(FolderListPage, CPaletteDialog);

public:
    struct Ids {
        UINT list, label, menu, changeCommand, resetCommand;
        const char* defaultFolder;   // below the program's folder
        const char* filter;
        const char* title;
    };
    FolderListPage(UINT templateId, const Ids& ids);

    void SetFolder(const std::string& text);
    const std::string& GetFolder() const { return folder_; }
    void ResetFolder();
    int RefreshList();
    const std::string& Remembered() const { return remembered_; }

    void OnRButtonUp(UINT flags, CPoint pt);
    void OnChangeFolder();
    void OnResetFolder();
    LRESULT OnHelpHitTest(WPARAM wp, LPARAM lp);

    // Where the program lives (folder with a trailing backslash).
    static std::function<std::string()> programFolder;
    // The folder chooser: the chosen file path or false. Tests replace it.
    std::function<bool(std::string& path)> chooseFolder;
    // Where the folder record goes (may be empty).
    std::function<void(const std::string& folder)> storeFolder;

    CListBox list;
    CStatic label;

protected:
    // The list and the label attached in the palette font, and the page's
    // controls placed.
    void AttachList(std::initializer_list<ControlPlace> places);
    // The list's chosen name, remembered; false when nothing is chosen.
    bool ChosenName(std::string& name);
    // The list's names for the folder.
    virtual std::vector<std::string> ListNames(const std::string& folder) = 0;
    void Remember(const std::string& text) { remembered_ = text; }
    void StoreFolder();
    std::string DefaultFolder() const { return programFolder() + ids_.defaultFolder; }

private:
    Ids ids_;
    std::string folder_;
    std::string remembered_;
};
