/*
 * Connects the dialog's sliders, edit boxes and combo boxes to the record's list of lights. Entry
 * 0 of that list is a placeholder, so real lights start at 1 and a selection of 0 means no light.
 * Six slider pairs write into the record through pointers, which retarget() must set again after
 * the list or the selection changes. When a light's kind or an edited position changes, its
 * derived values are computed before the preview and the panel use them. The shared press state
 * holds previews back while a drag or a bulk refresh runs.
 */
#include "filters/dialogs/lighting/FilterLightingDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "filters/dialogs/DialMessages.h"
#include "filters/dialogs/model/LightingStyles.h"

FW_MESSAGES(FilterLightingDlg)
{
    return dialMessages<FilterLightingDlg>({
        fw::on<WM_RBUTTONUP>(&FilterLightingDlg::OnRButtonUp),
        fw::command(IDM_LIGHT_DELETE, &FilterLightingDlg::OnDeleteItem),
        fw::control(CBN_SELCHANGE, IDC_LIGHT_KIND, &FilterLightingDlg::OnKindChange),
        fw::control(CBN_SELCHANGE, IDC_LIGHT_STYLE, &FilterLightingDlg::OnStyleChange),
        fw::control(BN_CLICKED, IDC_LIGHT_FILE, &FilterLightingDlg::OnFile),
    });
}

using QV::FilterLightingParam;
using QV::LightSourceParam;

namespace {

// The order is also the numbering: OnKindChange() stores the combo index as the light's kind, and
// RefreshControls() selects by it.
const char* const kKindNames[3] = {"ｽﾎﾟｯﾄﾗｲﾄ", "平行光源", "点光源"};

} // namespace

FilterLightingDlg::FilterLightingDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_LIGHTING, parent, false),
      xPair(IDC_LIGHT_X_SLIDER, IDC_LIGHT_X_EDIT, 5, nullptr, -1000, 1000),
      yPair(IDC_LIGHT_Y_SLIDER, IDC_LIGHT_Y_EDIT, 5, nullptr, -1000, 1000),
      zPair(IDC_LIGHT_Z_SLIDER, IDC_LIGHT_Z_EDIT, 4, nullptr, 10, 1000),
      anglePair(IDC_LIGHT_ANGLE_SLIDER, IDC_LIGHT_ANGLE_EDIT, 2, nullptr, 1, 89),
      strengthPair(IDC_LIGHT_STRENGTH_SLIDER, IDC_LIGHT_STRENGTH_EDIT, 3, nullptr, 1, 200),
      ambientPair(IDC_LIGHT_AMBIENT_SLIDER, IDC_LIGHT_AMBIENT_EDIT, 3, nullptr, 1, 100)
{
    // The pairs were built with null fields; this gives them real ones before the window and its
    // controls exist.
    retarget();
}

FilterLightingDlg::~FilterLightingDlg() { ReleaseDrawing(); }

int& FilterLightingDlg::styleNumber()
{
    // One value shared by all instances, so a dialog opened later starts with the style chosen
    // last.
    static int style = 0;
    return style;
}

bool FilterLightingDlg::SetParam(const void* block, int size)
{
    return QV::LightingBlock::read(block, size, current());
}

int FilterLightingDlg::GetParamSize() { return QV::LightingBlock::sizeOf(current()); }

bool FilterLightingDlg::GetParam(void* block, int size)
{
    // A null block fails before anything is written. GetParamSize() measures the same record, so
    // its answer holds only until the list changes.
    return block && QV::LightingBlock::write(current(), static_cast<uint8_t*>(block), size);
}

QV::LightPanelScale FilterLightingDlg::panelScale() const
{
    // For a thumbnail of 300 by 400 the reference is 400 and the diagonal 500; a work width of
    // 1500 then gives a scale of 5.
    QV::LightPanelScale s;
    s.panelSide = side;
    s.reference = std::max(thumbWidth, thumbHeight);
    s.diagonal = int(std::sqrt(double(thumbWidth) * thumbWidth + double(thumbHeight) * thumbHeight));
    // Before makeThumbnail() has run the width is 0, and a neutral scale avoids the division by
    // zero.
    s.scale = thumbWidth > 0 ? float(workWidth) / float(thumbWidth) : 1.0f;
    return s;
}

LightSourceParam* FilterLightingDlg::selectedLight()
{
    auto& lights = current().lights;
    // Index 0 passes this test and yields the placeholder, so callers that change a light also
    // check selected >= 1.
    if (selected < 0 || selected >= int(lights.size()))
        return nullptr;
    return &lights[size_t(selected)];
}

// The pairs point into the list, which moves when it grows: every use
// points them again.
void FilterLightingDlg::retarget()
{
    FilterLightingParam& b = current();
    // An empty list gets its placeholder back, so that the index used below exists.
    if (b.lights.empty())
        b.lights.push_back(FilterLightingParam::placeholder());
    // A selection beyond the list falls to the last entry: with 3 entries, 5 becomes 2.
    if (selected < 0 || selected >= int(b.lights.size()))
        selected = int(b.lights.size()) - 1;
    LightSourceParam& l = b.lights[size_t(selected)];
    // While the hot part is the selected light's target, X and Y edit the target point; the height
    // stays the light's own.
    const bool target = hot.target && hot.record == selected;
    xPair.field = target ? &l.targetX : &l.x;
    yPair.field = target ? &l.targetY : &l.y;
    zPair.field = &l.height;
    strengthPair.field = &l.strength;
    ambientPair.field = &b.ambient.strength;
    // One slider serves two fields: a parallel light's width runs up to 100 and needs three
    // digits, while the spread angle of other kinds stops at 89 and needs two.
    if (l.kind == LightSourceParam::Parallel) {
        anglePair.field = &l.bandWidth;
        anglePair.high = 100;
        anglePair.editLimit = 3;
    } else {
        anglePair.field = &l.spreadAngle;
        anglePair.high = 89;
        anglePair.editLimit = 2;
    }
}

void FilterLightingDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    xSlider.bind(dx, IDC_LIGHT_X_SLIDER);
    ySlider.bind(dx, IDC_LIGHT_Y_SLIDER);
    zSlider.bind(dx, IDC_LIGHT_Z_SLIDER);
    angleSlider.bind(dx, IDC_LIGHT_ANGLE_SLIDER);
    strengthSlider.bind(dx, IDC_LIGHT_STRENGTH_SLIDER);
    ambientSlider.bind(dx, IDC_LIGHT_AMBIENT_SLIDER);
}

bool FilterLightingDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    for (const char* k : kKindNames)
        ::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_KIND, CB_ADDSTRING, 0, LPARAM(k));
    for (int s = 0; s < QV::LightingStyles::kCount; ++s)
        ::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_STYLE, CB_ADDSTRING, 0, LPARAM(QV::LightingStyles::name(s)));
    // A remembered number outside the style list selects nothing, which is what -1 means to
    // CB_SETCURSEL.
    const int style = styleNumber();
    ::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_STYLE, CB_SETCURSEL,
                          WPARAM(style >= 0 && style < QV::LightingStyles::kCount ? style : -1), 0);

    // The panel becomes a square on the middle of its rectangle.
    if (HWND panel = ::GetDlgItem(m_hWnd, IDC_LIGHT_PANEL)) {
        RECT r;
        ::GetWindowRect(panel, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        // A rectangle of 200 by 120 gives m = 120 and moves the left edge by 40; the drawn side is
        // then 116, two pixels in from each edge.
        const int w = r.right - r.left, h = r.bottom - r.top, m = std::min(w, h);
        const int left = r.left + (w - m) / 2, top = r.top + (h - m) / 2;
        ::MoveWindow(panel, left, top, m, m, FALSE);
        side = std::max(m - 4, 2);
        panelLeft = left + 2;
        panelTop = top + 2;
    }
    // Needs the side set above, since the thumbnail's box is half of it, and must precede
    // DeriveAll(), whose scale uses the thumbnail's size.
    makeThumbnail();

    // Runs first so that the list holds at least its placeholder and the last index cannot be -1,
    // then again below for the new selection and the cleared hot part.
    retarget();
    selected = int(current().lights.size()) - 1;
    hot = {};
    press = PressNone;
    retarget();
    for (auto* pair : {&xPair, &yPair, &zPair, &anglePair, &strengthPair, &ambientPair}) {
        FilterSlider& s = pair == &xPair ? xSlider
                          : pair == &yPair ? ySlider
                          : pair == &zPair ? zSlider
                          : pair == &anglePair ? angleSlider
                          : pair == &strengthPair ? strengthSlider
                                                  : ambientSlider;
        // A press in progress makes UpdatePreview() return early, so nothing reported while a pair
        // is set up starts a preview.
        press = PressPanel;
        pair->init(*this, s);
        press = PressNone;
    }
    DeriveAll();
    RefreshControls();
    UpdateEnables();
    return true;
}

void FilterLightingDlg::DeriveAll()
{
    const QV::LightPanelScale s = panelScale();
    auto& lights = current().lights;
    for (size_t i = 1; i < lights.size(); ++i)
        QV::DeriveLight(lights[i], s);
}

void FilterLightingDlg::RefreshControls()
{
    retarget();
    // Saved and restored rather than reset to PressNone: during a drag the closing UpdatePreview()
    // still does nothing, while an idle dialog gets its preview there.
    const int before = press;
    press = PressPanel;
    const LightSourceParam* l = selectedLight();
    ambientPair.refresh(*this, ambientSlider);
    if (l) {
        // A kind outside 0 to 2 clears the combo box instead of showing a wrong name.
        const int kind = l->kind >= 0 && l->kind <= 2 ? l->kind : -1;
        ::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_KIND, CB_SETCURSEL, WPARAM(kind), 0);
        // The range goes before the value, because retarget() may have switched the upper end: a
        // width of 95 does not fit a range ending at 89.
        angleSlider.setRange(anglePair.low, anglePair.high);
        for (auto [pair, slider] : {std::pair{&xPair, &xSlider}, {&yPair, &ySlider}, {&zPair, &zSlider},
                                    {&anglePair, &angleSlider}, {&strengthPair, &strengthSlider}})
            pair->refresh(*this, *slider);
    }
    press = before;
    UpdatePreview();
}

void FilterLightingDlg::UpdateEnables()
{
    retarget();
    const bool any = current().lights.size() >= 2;
    // Relies on the ids from the X label to the colour swatch being consecutive; ids without a
    // control are passed over.
    for (int id = IDC_LIGHT_X_LABEL; id <= IDC_LIGHT_COLOUR; ++id)
        if (HWND w = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(w, any);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LIGHT_KIND_LABEL), any);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LIGHT_KIND), any);
    const LightSourceParam* l = selectedLight();
    if (!any || !l || selected < 1)
        return;
    const bool point = l->kind == LightSourceParam::Point;
    ::SetDlgItemTextA(m_hWnd, IDC_LIGHT_ANGLE_LABEL, l->kind == LightSourceParam::Parallel ? "光源の幅" : "羽の角度");
    angleSlider.setRange(anglePair.low, anglePair.high);
    ::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_ANGLE_EDIT, EM_LIMITTEXT, WPARAM(anglePair.editLimit), 0);
    for (int id : {IDC_LIGHT_ANGLE_LABEL, IDC_LIGHT_ANGLE_EDIT, IDC_LIGHT_ANGLE_SLIDER})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), !point);
}

void FilterLightingDlg::UpdatePreview()
{
    // Any press blocks the preview, whether from the mouse or set as a guard. Code that sets the
    // guard calls this again after clearing it if the result should show.
    if (press != PressNone)
        return;
    FilterRecordDialog::UpdatePreview();
}

bool FilterLightingDlg::OnSliderNotify(const NMHDR* hdr)
{
    retarget();
    auto preview = [this] { UpdatePreview(); };
    // The chain stops at the first pair that claims the notification.
    return xPair.onNotify(*this, xSlider, hdr, preview) || yPair.onNotify(*this, ySlider, hdr, preview) ||
           zPair.onNotify(*this, zSlider, hdr, preview) || anglePair.onNotify(*this, angleSlider, hdr, preview) ||
           strengthPair.onNotify(*this, strengthSlider, hdr, preview) ||
           ambientPair.onNotify(*this, ambientSlider, hdr, preview);
}

void FilterLightingDlg::OnEditChanged(UINT id)
{
    retarget();
    const LightSourceParam* l = selectedLight();
    if (int(id) == IDC_LIGHT_ANGLE_EDIT && l && l->kind == LightSourceParam::Point)
        return;   // a point light has no angle or width
    const bool placed = int(id) == IDC_LIGHT_X_EDIT || int(id) == IDC_LIGHT_Y_EDIT || int(id) == IDC_LIGHT_Z_EDIT ||
                        int(id) == IDC_LIGHT_ANGLE_EDIT;
    // Position and angle feed the derived values, so these are computed before the preview reads
    // the record.
    auto derived = [this] {
        if (LightSourceParam* s = selectedLight(); s && selected >= 1)
            QV::DeriveLight(*s, panelScale());
        UpdatePreview();
    };
    auto plain = [this] { UpdatePreview(); };
    bool handled = false;
    if (placed) {
        // Once a pair has taken the edit, the short circuit keeps the others from seeing it.
        for (auto [pair, slider] : {std::pair{&xPair, &xSlider}, {&yPair, &ySlider}, {&zPair, &zSlider},
                                    {&anglePair, &angleSlider}})
            handled = handled || pair->onEditChange(*this, *slider, id, derived);
        if (handled) {
            if (LightSourceParam* s = selectedLight(); s && selected >= 1)
                QV::DeriveLight(*s, panelScale());
            DrawPanel();
        }
        return;
    }
    // Strength and ambient light skip the derivation and the panel redraw and go straight to the
    // preview.
    strengthPair.onEditChange(*this, strengthSlider, id, plain) || ambientPair.onEditChange(*this, ambientSlider, id, plain);
}

void FilterLightingDlg::OnKindChange()
{
    LightSourceParam* l = selectedLight();
    const int k = int(::SendDlgItemMessageA(m_hWnd, IDC_LIGHT_KIND, CB_GETCURSEL, 0, 0));
    if (!l || selected < 1 || k < 0 || k > 2)
        return;
    l->kind = k;
    QV::DeriveLight(*l, panelScale());
    // Holds back the preview inside RefreshControls(), so that the change ends in the single
    // explicit one below.
    press = PressPanel;
    RefreshControls();
    UpdateEnables();
    press = PressNone;
    DrawPanel();
    UpdatePreview();
}

void FilterLightingDlg::OnDefaults()
{
    FilterLightingParam& b = current();
    const FilterLightingParam d = FilterLightingParam::defaults();
    // Replacing the list can leave the pairs pointing at old entries until RefreshControls() sets
    // them again; nothing in between may write through them.
    b.lights = d.lights;
    b.ambient = d.ambient;
    b.divisor = d.divisor;
    DeriveAll();
    selected = int(b.lights.size()) - 1;
    // With no press pending, the refresh below ends in a preview.
    press = PressNone;
    hot = {};
    lastPreviewed().tag = 0;
    RefreshControls();
    UpdateEnables();
    DrawPanel();
    redrawSwatches();
}

void FilterLightingDlg::OnCancel()
{
    // Inside a preview's apply Cancel only stops the preview.
    if (applyDepth > 0) {
        ApplyParam(nullptr);
        return;
    }
    // The destructor calls this again and then finds only null handles.
    ReleaseDrawing();
    FilterRecordDialog::OnCancel();
}
