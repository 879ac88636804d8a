#pragma once
// The text tool's dialog: the text, its font, size, spacing, alignment and
// style, with an optional live preview in the text box. The object is also
// the tool's settings record: the committed settings, which OK updates, are
// what measuring and rendering use.
#include <windows.h>

#include "ui/controls/dialogs/CTarvDialog.h"
#include "ui/palettes/text/TextGlyphSource.h"
#include "ui/palettes/text/TextSettings.h"

namespace QV {
class FBitmap;
}

class StringPropDlg : public CTarvDialog {
    FW_MESSAGE_MAP(StringPropDlg, CTarvDialog);

public:
    static constexpr UINT kTemplate = 150;
    enum Control : int {
        kSize = 1690,
        kFontList = 1691,
        kPreview = 1692,
        kAlignFirst = 1693,   // to kAlignLast: alignments 0 to 5
        kAlignLast = 1698,
        kBold = 1699,
        kItalic = 1700,
        kAntiAlias = 1701,
        kText = 1702,
        kCharSpacing = 1703,
        kLineSpacing = 1704,
        kUnit = 1705,
        kDefaults = 1706,
    };

    explicit StringPropDlg(CWnd* parent = nullptr);
    ~StringPropDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    bool SetStateData(const void* data, uint32_t length) override;
    uint32_t GetStateSize() override;
    bool GetStateData(void* buffer, uint32_t length) override;

    // From the committed settings and the frame: the text's rectangle, or
    // its coverage into the bitmap's mask placed at rect. 0 on failure.
    int MeasureText(TextRect& out);
    int RenderText(QV::FBitmap* bitmap, const TextRect& rect);

    TextSettings settings;   // committed
    TextSettings working;    // what the controls edit while the window exists
    TextRect frame;

    // Control reactions.
    void OnFontSelChange();
    void OnSizeChange();
    void OnLineSpacingChange();
    void OnCharSpacingChange();
    void OnTextChange();
    void OnUnitSelChange();
    void OnBold();
    void OnItalic();
    void OnAntiAlias();
    void OnPreviewBox();
    void OnAlign(UINT id);
    void OnDefaults();

    // The controls from the working settings; resets them first only when
    // the defaults button has the focus.
    void Refill();
    void RefreshPreview();
    // The font in the text box now (none until a preview was made).
    HFONT PreviewFont() const { return previewFont_; }

private:
    void FillFontList();
    void ShowSize();
    bool HasFocus(int id) const;
    void CheckBox(int id, int32_t& value);
    template <class F>
    int WithTextFont(F&& use);

    LOGFONTA plainFont_{};
    HFONT previewFont_ = nullptr;
    bool filling_ = false;
};
