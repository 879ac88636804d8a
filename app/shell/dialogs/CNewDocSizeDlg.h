#pragma once
// File > New: size, resolution, image type, size preset and background.
#include "document/dialogs/SizeDialogStates.h"
#include "app/shell/dialogs/CSizeStateDlg.h"

class CNewDocSizeDlg : public CSizeStateDlg<CNewDocSizeDlg, NewDocSizeState> {
    FW_MESSAGE_MAP(CNewDocSizeDlg, CSizeStateDlg);

public:
    static constexpr UINT kTemplate = 149;
    enum : int {
        kDefaults = 1750,
        kWidth = 1751,
        kHeight = 1752,
        kResolution = 1753,
        kImageType = 1754,
        kPreset = 1755,
        kWidthUnit = 1756,
        kHeightUnit = 1758,
        kBackground = 1759,
        kPanel = 1760,
        kSizeText = 1761,
    };

    explicit CNewDocSizeDlg(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnResolutionChange();
    void OnImageType();
    void OnPreset();
    void OnDefaultsButton();

    // The dialog's values; the working values live in the base.
    NewDocSizeState State() const;
    void FromState(const NewDocSizeState& s);
    int imageType = 0, sizePreset = 0, background = 0;

protected:
    void AfterTyped(bool) override { PresetFollows(); }
    void Refresh() override;

private:
    // A preset the typed size no longer matches returns to free.
    void PresetFollows();
    void ShowAll();
    void ApplyEnableRule();
    // The list's choice when below `count`; -1 otherwise.
    int Choice(int listId, int count);
    // A new pixel size, its millimetres following.
    void SizeTo(int width, int height);
    // The type, preset and background lists show the dialog's values.
    void ShowChoices();
};
