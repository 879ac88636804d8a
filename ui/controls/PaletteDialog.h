#pragma once
// The base of every box and page of the command panel: a modeless child
// dialog in the palette font, whose OK and Cancel do nothing, which gives
// the focus and activation back to the main frame, shows the string of a
// control's id as its tool tip and answers help by control id. The panel's
// notifications arrive through virtual operations that do nothing here.
#include "engine/tiles/Color16.h"
#include "framework/Dialog.h"

class CPaletteDialog : public CDialog {
    FW_MESSAGE_MAP(CPaletteDialog, CDialog);

public:
    explicit CPaletteDialog(UINT templateId) : m_templateId(templateId) {}

    // Creates the page from its template as a child of parent.
    virtual bool Create(CWnd* parent);
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    UINT TemplateId() const { return m_templateId; }

    // The panel's notifications.
    virtual void PanelToolChanged(int tool) { (void)tool; }
    virtual void PanelColorChanged(const QV::Color16& colour) { (void)colour; }

    void OnLButtonUp(UINT flags, CPoint pt);
    void OnRButtonUp(UINT flags, CPoint pt);
    bool OnToolTipText(NMHDR* nm, LRESULT* result);

    // The font every palette takes (the main frame's palette font); null
    // keeps the template's.
    static void SetPaletteFont(HFONT font);
    static HFONT PaletteFont();

private:
    UINT m_templateId;
};
