/*
 * Runs the two-page dialog that edits the 3D text's settings, previews them and renders the final
 * layer. Handlers write into Tool3DStringData::current(), and renderPreview draws when that record
 * differs from previewed(). The renderer gets a message pump, so handlers can run again while a
 * preview is still on the stack; cancelRender and the restart timer then carry the change over to
 * the next preview. Pixels that the running pass may still read wait in retired_ until it ends.
 * renderFinal sets up the same renderer for the document's size.
 */
#include "generators/text3d/win/Tool3DStringDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "generators/common/win/ColourPick.h"
#include "generators/common/win/PictureThumbnail.h"
#include "generators/common/win/PreviewBlit.h"
#include "generators/common/win/SliderMotion.h"
#include "generators/common/win/WizardPages.h"
#include "generators/text3d/win/GdiGlyphSource.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PresetFileRun.h"
#include "ui/controls/SliderNotify.h"
#include "framework/Globals.h"

using QV::Tool3DStringData;

FW_MESSAGES(Tool3DStringDlg)
{
    return {
        fw::command(IdNext, &Tool3DStringDlg::OnNext),
        fw::command(IdBack, &Tool3DStringDlg::OnBack),
        fw::command(IdDefaults, &Tool3DStringDlg::OnDefaults),
        fw::command(IdFile, &Tool3DStringDlg::OnFile),
        fw::control(EN_CHANGE, IdText, &Tool3DStringDlg::OnTextChange),
        fw::control(CBN_EDITCHANGE, IdFont, &Tool3DStringDlg::OnFontEdit),
        fw::control(CBN_SELCHANGE, IdFont, &Tool3DStringDlg::OnFontSelect),
        fw::command(IdItalic, &Tool3DStringDlg::OnItalic),
        fw::command(IdPictureFile, &Tool3DStringDlg::OnPictureFile),
        fw::command(IdPictureColour, &Tool3DStringDlg::OnPictureColour),
        fw::control_range(EN_CHANGE, IdDistance, IdRepeat, &Tool3DStringDlg::OnNumberEdit),
        fw::command(IdTile, &Tool3DStringDlg::OnTile),
        fw::command(IdShowDocumentSize, &Tool3DStringDlg::OnShowDocumentSize),
        fw::on<WM_PAINT>(&Tool3DStringDlg::OnPaint),
        fw::on<WM_TIMER>(&Tool3DStringDlg::OnTimer),
        fw::on<WM_LBUTTONDOWN>(&Tool3DStringDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&Tool3DStringDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&Tool3DStringDlg::OnLButtonUp),
    };
}

namespace {

// Ties an edit and its slider to a range and to a field of the record. limit is the number of
// characters the edit accepts: 3 for "100" or "-45", 2 for "20".
struct NumberControl {
    int edit;
    int slider;
    int low;
    int high;
    int limit;
    int32_t Tool3DStringData::*field;
};

// The order is shared with sliders_, which DoDataExchange fills by the same index. The message map
// sends changes for the ids from IdDistance to IdRepeat, so the edits listed here must lie in that
// range.
constexpr NumberControl kNumbers[5] = {
    {Tool3DStringDlg::IdDistance, Tool3DStringDlg::IdDistanceSlider, 1, 100, 3, &Tool3DStringData::distance},
    {Tool3DStringDlg::IdHorizontal, Tool3DStringDlg::IdHorizontalSlider, -45, 45, 3,
     &Tool3DStringData::horizontalAngle},
    {Tool3DStringDlg::IdVertical, Tool3DStringDlg::IdVerticalSlider, -45, 45, 3, &Tool3DStringData::verticalAngle},
    {Tool3DStringDlg::IdThickness, Tool3DStringDlg::IdThicknessSlider, 1, 100, 3, &Tool3DStringData::thickness},
    {Tool3DStringDlg::IdRepeat, Tool3DStringDlg::IdRepeatSlider, 1, 20, 2, &Tool3DStringData::textureRepeat},
};

const char kFontMessage[] = "ﾌｫﾝﾄ名が正しくありません。\nﾌｫﾝﾄ名を選び直してください。";

int CALLBACK addTrueTypeFamily(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param)
{
    // Vertical faces begin with an at sign.
    if ((type & TRUETYPE_FONTTYPE) && lf->lfFaceName[0] != '@')
        reinterpret_cast<CComboBox*>(param)->AddString(lf->lfFaceName);
    // Non-zero keeps the enumeration going; 0 would stop it after this family.
    return 1;
}

// Folds a to z alone, without the locale, so a font name typed in lower case still finds its entry
// in the list.
bool sameAsciiCaseless(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    // Both strings must have ended here, otherwise "AB" would match "ABC".
    return *a == *b;
}

// Handed to the renderer so that input is still served during a long pass. Dispatching can call
// this dialog's own handlers in the middle of renderPreview, so they must be ready for
// previewRunning_ being true.
void pumpAll()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

} // namespace

Tool3DStringDlg::Tool3DStringDlg(CWnd* parent) : CDialog(kTemplate, parent), pump(pumpAll) {}

Tool3DStringDlg::~Tool3DStringDlg()
{
    // freeAll covers the dialog's bitmaps. The record outlives the dialog, so its pixels are freed
    // separately.
    freeAll();
    // Each run builds its picture afresh.
    Tool3DStringData::current().freePicture();
}

// The handles are set to null after deletion, so a second call deletes nothing twice.
void Tool3DStringDlg::freeAll()
{
    for (HBITMAP* b : {&previewBitmap_, &thumbnailBitmap_}) {
        if (*b)
            ::DeleteObject(*b);
        *b = nullptr;
    }
}

// Called before the texture is rebuilt. During a preview it moves the pixels from the record to
// retired_, so that the rebuild cannot free what the pass on the stack is reading. With no preview
// running, the pixels stay in the record.
void Tool3DStringDlg::retirePicture()
{
    Tool3DStringData& s = Tool3DStringData::current();
    if (!previewRunning_ || !s.texturePixels)
        return;
    retired_.emplace_back(s.texturePixels);
    // The pixels belong to retired_ now. The record must forget them, or they would be freed
    // twice.
    s.texturePixels = nullptr;
    s.textureWidth = s.textureHeight = 0;
}

// The drawing colour is the fallback for an unusable picture and gives the model its alpha. It has
// to be set before OnInitDialog, which already builds the texture with it.
void Tool3DStringDlg::setColors(QV::Color16 drawing, QV::Color16) { drawing_ = drawing; }

void Tool3DStringDlg::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < 5; ++i)
        DDX_Control(dx, kNumbers[i].slider, sliders_[i]);
    DDX_Control(dx, IdFont, fontBox_);
}

bool Tool3DStringDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Filling the controls below raises change notifications that lead to renderPreview; while
    // this is false it returns at once.
    initialised_ = false;
    // Page 2 lies over page 1; the dialog is one page wide.
    generators::WizardPages::fitClientWidth(m_hWnd, IdPage1);
    generators::WizardPages::move(m_hWnd, IdPreview, IdShowDocumentSize, IdPage2, IdPage1);
    // The preview's client area is 384 x 384 about its centre.
    HWND preview = ::GetDlgItem(m_hWnd, IdPreview);
    RECT pr{}, pc{};
    ::GetWindowRect(preview, &pr);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&pr), 2);
    ::GetClientRect(preview, &pc);
    // MoveWindow takes the outer size, so the border, which is the window size less the client
    // size, is added: with 2 pixels on each side the window becomes 388 wide.
    const int w = kPreviewSide + (pr.right - pr.left - pc.right), h = kPreviewSide + (pr.bottom - pr.top - pc.bottom);
    const int cx = (pr.left + pr.right) / 2, cy = (pr.top + pr.bottom) / 2;
    ::MoveWindow(preview, cx - w / 2, cy - h / 2, w, h, FALSE);
    const RECT inner = generators::PreviewBlit::inner(m_hWnd, IdPreview);
    previewWidth_ = inner.right - inner.left;
    previewHeight_ = inner.bottom - inner.top;

    for (int i = 0; i < 5; ++i) {
        sliders_[i].rangeMin = kNumbers[i].low;
        sliders_[i].rangeMax = kNumbers[i].high;
        ::SendDlgItemMessageA(m_hWnd, kNumbers[i].edit, EM_LIMITTEXT, WPARAM(kNumbers[i].limit), 0);
    }
    ::SendDlgItemMessageA(m_hWnd, IdText, EM_LIMITTEXT, WPARAM(Tool3DStringData::kMaxTextBytes), 0);
    HDC dc = ::GetDC(m_hWnd);
    ::EnumFontFamiliesA(dc, nullptr, addTrueTypeFamily, LPARAM(&fontBox_));
    ::ReleaseDC(m_hWnd, dc);

    ball_.place(m_hWnd, IdBallPlace);

    page_ = 0;
    updateControls();
    updateButtons();
    showPage(0);
    previewBitmap_ = generators::PreviewBlit::create(previewWidth_, previewHeight_);
    // The destructor of an earlier run freed the picture, while the settings that describe it are
    // still in the record. The texture is built again from them before page 2 can render.
    loadTexture();
    // Makes the first visit to page 2 draw even if nothing was edited since the last run.
    Tool3DStringData::previewed().distance = -1;
    initialised_ = true;
    return true;
}

// Sets page_ before the controls change, since painting and renderPreview decide by it. Buttons
// are not touched, so callers follow up with updateButtons.
void Tool3DStringDlg::showPage(int page)
{
    page_ = page;
    generators::WizardPages::show(m_hWnd, IdTextLabel, IdThumbnail, page == 0, 0);
    generators::WizardPages::show(m_hWnd, IdPreview, IdShowDocumentSize, page == 1, IdBallPlace);
    // The light ball is painted on the dialog itself, so hiding page 2's controls does not remove
    // it.
    if (page == 0 && m_hWnd) {
        HDC dc = ::GetDC(m_hWnd);
        ball_.clear(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Copies the record into the controls. Writing an edit's text calls its change handler straight
// away, so the record is written again while this runs.
void Tool3DStringDlg::updateControls()
{
    const Tool3DStringData& s = Tool3DStringData::current();
    // Keeps OnNumberEdit from moving a slider while the edits are being filled; the loop places
    // the sliders itself.
    fromSlider_ = true;
    for (int i = 0; i < 5; ++i) {
        const int v = s.*kNumbers[i].field;
        // The slider needs a position inside its range. The edit gets the number as stored, and
        // its handler then clamps the record's field.
        sliders_[i].pos[0] = v < kNumbers[i].low ? kNumbers[i].low : v > kNumbers[i].high ? kNumbers[i].high : v;
        if (sliders_[i].m_hWnd)
            sliders_[i].RedrawPart(SliderPartWhole);
        char text[16];
        std::snprintf(text, sizeof text, "%d", v);
        ::SetDlgItemTextA(m_hWnd, kNumbers[i].edit, text);
    }
    fromSlider_ = false;
    ::SetDlgItemTextA(m_hWnd, IdText, s.text.c_str());
    ::CheckDlgButton(m_hWnd, IdItalic, s.italic ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IdTile, s.tileTexture ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IdShowDocumentSize, s.showDocumentSize ? BST_CHECKED : BST_UNCHECKED);
    // The name is copied here and stored again at the end, so whatever the font box's handlers
    // write to the record in between does not stay.
    const std::string font = s.fontName;
    const int found = fontBox_.FindString(-1, font.c_str());
    // A font that is not in the list is shown as text. checkFont turns it away when the user goes
    // on to page 2.
    if (found >= 0)
        fontBox_.SetCurSel(found);
    else
        ::SetDlgItemTextA(m_hWnd, IdFont, font.c_str());
    Tool3DStringData::current().fontName = font;
}

void Tool3DStringDlg::updateButtons()
{
    const bool second = page_ == 1;
    ::EnableWindow(::GetDlgItem(m_hWnd, IdBack), second);
    ::EnableWindow(::GetDlgItem(m_hWnd, IdFile), second);
    ::SetDlgItemTextA(m_hWnd, IdNext, second ? "完了" : "次へ(&N) >");
    if (!second)
        return;
    ::ShowWindow(::GetDlgItem(m_hWnd, IdBallPlace), SW_HIDE);
    // textureSource 0 is a picture from a file, 1 a plain colour. Repeat and tiling are offered
    // for the file picture alone.
    const bool picture = Tool3DStringData::current().textureSource == 0;
    for (int id : {int(IdRepeatLabel), int(IdRepeat), int(IdRepeatSlider), int(IdTile)})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), picture);
}

// Accepts the record's font if the font box lists it, that is, if it is an installed TrueType
// family whose name does not begin with an at sign. Otherwise it tells the user, and the caller
// has to stop.
bool Tool3DStringDlg::checkFont()
{
    const std::string& name = Tool3DStringData::current().fontName;
    const int n = fontBox_.GetCount();
    for (int i = 0; i < n; ++i) {
        CString item;
        fontBox_.GetLBText(i, item);
        if (sameAsciiCaseless(item, name.c_str()))
            return true;
    }
    MessageBox(kFontMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
    // The font box is on page 1, so that page must be shown before the box can take the focus.
    if (page_ == 1) {
        showPage(0);
        updateButtons();
    }
    ::SetFocus(fontBox_.m_hWnd);
    return false;
}

// Closing can happen inside the pump of a running preview. The pass is told to stop, and the timer
// is removed so that no restart comes after the dialog has ended.
void Tool3DStringDlg::finish(int result)
{
    renderer_.cancelRender = 1;
    if (timer_)
        KillTimer(kRestartTimer);
    timer_ = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndDialog(result);
}

// Confirming acts as the Next button, so IDOK is returned from page 2 alone.
void Tool3DStringDlg::OnOK() { OnNext(); }

void Tool3DStringDlg::OnCancel() { finish(IDCANCEL); }

void Tool3DStringDlg::OnNext()
{
    if (page_ == 1) {
        finish(IDOK);
        return;
    }
    if (!checkFont())
        return;
    // page_ must be 1 before renderPreview is called, which otherwise returns without drawing.
    showPage(1);
    updateButtons();
    renderPreview();
}

void Tool3DStringDlg::OnBack()
{
    if (page_ != 1)
        return;
    // A pass may be on the stack below this handler. It is cancelled and a waiting restart is
    // dropped, because page 1 has no preview to update.
    renderer_.cancelRender = 1;
    if (timer_)
        KillTimer(kRestartTimer);
    timer_ = false;
    showPage(0);
    updateButtons();
    ::SetFocus(::GetDlgItem(m_hWnd, IdNext));
}

// The texture needs no rebuild here, because restoreDefaults keeps the picture along with the
// text.
void Tool3DStringDlg::OnDefaults()
{
    Tool3DStringData::current().restoreDefaults();
    updateControls();
    updateButtons();
    renderPreview();
}

// Saves or loads a preset on page 2. The picture's ownership is the delicate part: a preview may
// be running below this handler and still be reading the old pixels while the record is replaced.
void Tool3DStringDlg::OnFile()
{
    if (page_ != 1)
        return;
    CParamFileIODlg io(0, nullptr);
    // A trail byte that looks like a separator is none.
    io.m_folder = fw::ProgramFolder() + "Env\\";
    io.m_ext = ".F3S";
    io.m_name.clear();
    // m_file is filled before the dialog opens, so a save writes the settings as they stand; after
    // a load the same object is read below.
    Tool3DStringData::current().savePreset(io.m_file);
    if (!runPresetFileDialog(io, this))
        return;
    // A load frees the picture, which a pass on the stack may still read.
    Tool3DStringData& s = Tool3DStringData::current();
    // Null when no preview is running, and the load then frees the pixels itself. The sizes are
    // remembered as well, because a refused file needs all three values put back.
    uint8_t* const picture = previewRunning_ ? s.texturePixels : nullptr;
    const int pictureWidth = s.textureWidth, pictureHeight = s.textureHeight;
    if (picture) {
        s.texturePixels = nullptr;
        s.textureWidth = s.textureHeight = 0;
    }
    // A refused load leaves the other fields as they were, so returning the pointer and the sizes
    // restores the record completely.
    if (s.loadPreset(io.m_file) != Tool3DStringData::Load::Applied) {
        if (picture) {
            s.texturePixels = picture;
            s.textureWidth = pictureWidth;
            s.textureHeight = pictureHeight;
        }
        refusePresetFile(this);
        return;
    }
    // The load has dropped the old picture for good. retired_ keeps the pixels until the running
    // pass has ended.
    if (picture)
        retired_.emplace_back(picture);
    if (!checkFont())
        return;
    loadTexture();
    updateControls();
    updateButtons();
    // Page 1 holds the thumbnail and the picture buttons, so the user is taken there to choose
    // another one.
    if (textureLoadFailed_) {
        showPage(0);
        updateButtons();
        return;
    }
    renderPreview();
}

void Tool3DStringDlg::OnTextChange()
{
    // Room for the byte limit set on the edit, plus the terminator. No preview is asked for, since
    // the text is edited on page 1.
    char text[Tool3DStringData::kMaxTextBytes + 1] = {};
    ::GetDlgItemTextA(m_hWnd, IdText, text, int(sizeof text));
    Tool3DStringData::current().text = text;
}

void Tool3DStringDlg::OnFontEdit()
{
    // LF_FACESIZE is 32, so up to 63 bytes are read. A name too long for a font is stored as well,
    // and checkFont refuses it because no list entry matches.
    char text[LF_FACESIZE * 2] = {};
    ::GetDlgItemTextA(m_hWnd, IdFont, text, int(sizeof text));
    Tool3DStringData::current().fontName = text;
}

void Tool3DStringDlg::OnFontSelect()
{
    // When this notification arrives the edit part still shows the old name, so the new one is
    // read from the list by its index.
    const int sel = fontBox_.GetCurSel();
    if (sel < 0)
        return;
    CString item;
    fontBox_.GetLBText(sel, item);
    Tool3DStringData::current().fontName = static_cast<const char*>(item);
}

void Tool3DStringDlg::OnItalic()
{
    Tool3DStringData::current().italic = ::IsDlgButtonChecked(m_hWnd, IdItalic) == BST_CHECKED ? 1 : 0;
    renderPreview();
}

void Tool3DStringDlg::OnPictureFile()
{
    char path[MAX_PATH] = {};
    if (!generators::PictureThumbnail::askFile(path))
        return;
    Tool3DStringData& s = Tool3DStringData::current();
    // The source is set before loadTexture, because rebuildPicture chooses between file and colour
    // by it.
    s.textureSource = 0;
    // Cut to the same length that a preset's path is cut to, so a saved path comes back whole.
    s.textureFile = Tool3DStringData::cutText(path, Tool3DStringData::kMaxPathBytes);
    loadTexture();
    ::InvalidateRect(::GetDlgItem(m_hWnd, IdThumbnail), nullptr, FALSE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void Tool3DStringDlg::OnPictureColour()
{
    Tool3DStringData& s = Tool3DStringData::current();
    // The picker starts from the record's colour if that is in use, otherwise from the drawing
    // colour.
    QV::Color16 colour = s.textureSource == 1 ? QV::Color16(uint16_t(s.colorRed), uint16_t(s.colorGreen),
                                                            uint16_t(s.colorBlue), drawing_.a)
                                              : drawing_;
    const QV::Color16 before = colour;
    // Confirming the starting colour counts as no change, so a picture from a file then stays in
    // place.
    if (!generators::pickColour(this, colour) || colour == before)
        return;
    s.colorRed = colour.r;
    s.colorGreen = colour.g;
    s.colorBlue = colour.b;
    s.textureSource = 1;
    loadTexture();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Finds the table row for either of its two controls. Callers still have to check whether the id
// was the edit's or the slider's.
int Tool3DStringDlg::numberIndex(int id) const
{
    for (int i = 0; i < 5; ++i)
        if (kNumbers[i].edit == id || kNumbers[i].slider == id)
            return i;
    return -1;
}

void Tool3DStringDlg::OnNumberEdit(UINT id)
{
    const int i = numberIndex(int(id));
    if (i < 0 || kNumbers[i].edit != int(id))
        return;
    char text[16] = {};
    ::GetDlgItemTextA(m_hWnd, int(id), text, int(sizeof text));
    // strtol gives 0 for an empty field or a lone minus sign. Distance then becomes 1 and an angle
    // 0 until more is typed.
    const long typed = std::strtol(text, nullptr, 10);
    const int value = typed < kNumbers[i].low ? kNumbers[i].low : typed > kNumbers[i].high ? kNumbers[i].high : int(typed);
    // The text stays as typed; the slider and the setting take the clamped value.
    if (!fromSlider_ && sliders_[i].pos[0] != value) {
        sliders_[i].pos[0] = value;
        if (sliders_[i].m_hWnd)
            sliders_[i].RedrawPart(SliderPartWhole);
    }
    Tool3DStringData::current().*kNumbers[i].field = value;
    renderPreview();
}

// Turns a slider's movement into text in its edit. OnNumberEdit then stores the value and previews
// it, so typing and dragging share one path into the record.
bool Tool3DStringDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    const int i = hdr ? numberIndex(int(hdr->idFrom)) : -1;
    if (i < 0 || kNumbers[i].slider != int(hdr->idFrom))
        return CDialog::OnNotify(wp, lp, result);
    // Notifications other than movement and its end go to the base class. The cast to SliderNotify
    // follows this check and the one on the id.
    if (!generators::SliderMotion::moving(hdr->code) && hdr->code != SliderEnded)
        return CDialog::OnNotify(wp, lp, result);
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    char text[16];
    std::snprintf(text, sizeof text, "%d", n->pos[0]);
    // The edit's change handler stores and previews; it must not move the
    // slider back.
    fromSlider_ = true;
    ::SetDlgItemTextA(m_hWnd, kNumbers[i].edit, text);
    fromSlider_ = false;
    if (result)
        *result = 0;
    return true;
}

void Tool3DStringDlg::OnTile()
{
    Tool3DStringData::current().tileTexture = ::IsDlgButtonChecked(m_hWnd, IdTile) == BST_CHECKED ? 1 : 0;
    renderPreview();
}

// The frame is painted over the finished preview, so a repaint is enough. renderPreview would not
// react, because equality leaves this flag out.
void Tool3DStringDlg::OnShowDocumentSize()
{
    Tool3DStringData::current().showDocumentSize =
        ::IsDlgButtonChecked(m_hWnd, IdShowDocumentSize) == BST_CHECKED ? 1 : 0;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Builds the thumbnail bitmap and the record's texture from the current source, be it file or
// colour. Callers set textureSource and its fields first and repaint afterwards.
void Tool3DStringDlg::loadTexture()
{
    const RECT inner = generators::PreviewBlit::inner(m_hWnd, IdThumbnail);
    // At least one pixel each way, so the bitmap is not asked for with an empty side.
    thumbnailWidth_ = std::max<int>(1, inner.right - inner.left);
    thumbnailHeight_ = std::max<int>(1, inner.bottom - inner.top);
    if (thumbnailBitmap_)
        ::DeleteObject(thumbnailBitmap_);
    thumbnailBitmap_ = generators::PictureThumbnail::create(thumbnailWidth_, thumbnailHeight_);
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Must come before rebuildPicture, which replaces the pixels in the record.
    retirePicture();
    Tool3DStringData& s = Tool3DStringData::current();
    QV::Picture3D picture;
    bool fromFile = false;
    // The shared loader tells why a file cannot be used.
    const bool read = s.rebuildPicture(
        [this, &picture, &fromFile](const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
            if (!generators::PictureThumbnail::load(this, path.c_str(), picture))
                return false;
            // picture and this flag outlive the call, so the thumbnail below is drawn from the
            // pixels already read and the file is not opened twice.
            fromFile = true;
            w = picture.width;
            h = picture.height;
            rgba = picture.pixels;
            return true;
        },
        drawing_);
    if (!read) {
        textureLoadFailed_ = true;
        // A path the rules refuse is never read, so it has not been told.
        if (QV::Picture3D::pathRefused(s.textureFile.c_str()) || s.textureFile.empty()) {
            std::string name, extension;
            QV::Picture3D::nameAndExtension(s.textureFile.c_str(), name, extension);
            char message[1024];
            std::snprintf(message, sizeof message, "ﾃｸｽﾁｬﾌｧｲﾙ'%s%s'が読めません。\n再設定してください。",
                          name.c_str(), extension.c_str());
            MessageBox(message, "ﾏｯﾋﾟﾝｸﾞ ｴﾗｰ", MB_OK | MB_ICONSTOP);
        }
    }
    if (fromFile) {
        generators::PictureThumbnail::draw(thumbnailBitmap_, thumbnailWidth_, thumbnailHeight_, picture);
    } else {
        // After a failed read the colour fields hold the drawing colour, so the thumbnail matches
        // the fallback texture. The shift takes 16-bit channels to 8 bits: 0x3400 becomes 0x34.
        generators::PictureThumbnail::fill(thumbnailBitmap_, thumbnailWidth_, thumbnailHeight_,
                                           RGB(s.colorRed >> 8, s.colorGreen >> 8, s.colorBlue >> 8));
    }
    ::SetCursor(old);
}

void Tool3DStringDlg::setupModel(int nominal)
{
    Tool3DStringData::current().setupModel(renderer_, nominal, drawing_);
}

// Draws the preview in passes of steps 8, 4, 2 and 1, so a small rough picture appears first and
// finer ones replace it. The call returns after the last pass, but messages handled in between can
// call it again.
void Tool3DStringDlg::renderPreview()
{
    if (!initialised_ || page_ != 1 || Tool3DStringData::current() == Tool3DStringData::previewed())
        return;
    // Reached from a handler that the pump called. Starting another render here would overwrite
    // the renderer under the running pass.
    if (previewRunning_) {
        // The running pass stops at its next check; the timer starts the next.
        renderer_.cancelRender = 1;
        // Killing and setting the timer starts the delay afresh, so a quick series of changes
        // leads to one restart after the last of them.
        KillTimer(kRestartTimer);
        SetTimer(kRestartTimer, kRestartDelay);
        timer_ = true;
        return;
    }
    if (timer_)
        KillTimer(kRestartTimer);
    timer_ = false;
    previewRunning_ = true;
    // Copied before the first pass: a change made during the run then differs from this copy, and
    // OnTimer notices it.
    Tool3DStringData::previewed() = Tool3DStringData::current();
    const int m = std::max(previewWidth_, previewHeight_);
    // 20 percent of the side plus up to 80 percent by distance. Side 384 at distance 50 gives
    // 153.6 + 76.8, cut to 230, and the passes run at 28, 57, 115 and 230.
    const int n = int(m * 0.8 * Tool3DStringData::current().distance * 0.01 + m * 0.2);
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    GdiGlyphSource glyphs;
    for (previewStep_ = 8; previewStep_ >= 1; previewStep_ /= 2) {
        setupModel(n / previewStep_);
        renderer_.glyphs = &glyphs;
        renderer_.pump = pump;
        renderer_.cancelRender = 0;
        if (!renderer_.allocateBuffers())
            break;
        renderer_.clearBuffers();
        renderer_.fineCurves = 0;
        renderer_.render();
        // A first pass that was cancelled is still shown, so steady dragging gives some picture;
        // the loop then ends after painting. A later pass that was cut short is dropped, and the
        // coarser one before it stays on the screen.
        if (renderer_.cancelRender == 1 && previewStep_ != 8)
            break;
        drawPass();
        ++passesDrawn_;
        if (m_hWnd) {
            HDC dc = ::GetDC(m_hWnd);
            paintPreviews(dc);
            ::ReleaseDC(m_hWnd, dc);
        }
        if (renderer_.cancelRender == 1)
            break;
    }
    // glyphs is a local object, so the renderer must not keep its address after this function.
    renderer_.glyphs = nullptr;
    ::SetCursor(old);
    previewRunning_ = false;
    // No pass reads the replaced pixels any longer, so they can go.
    retired_.clear();
}

// A pass at step 8 is an eighth of the full size, so the step goes along with the buffer and its
// dimensions.
void Tool3DStringDlg::drawPass()
{
    generators::PreviewBlit::draw(previewBitmap_, previewWidth_, previewHeight_, renderer_.renderBuffer.data(),
                                  renderer_.width, renderer_.height, previewStep_, blockImage_);
}

// Shared by OnPaint and the passes of renderPreview. It draws from stored bitmaps and renders no
// text, so a repaint in the middle of a pass does not disturb the renderer.
void Tool3DStringDlg::paintPreviews(HDC dc)
{
    if (page_ == 0) {
        generators::PreviewBlit::paint(dc, m_hWnd, IdThumbnail, thumbnailBitmap_);
        return;
    }
    generators::PreviewBlit::paint(dc, m_hWnd, IdPreview, previewBitmap_);
    // Painted after the preview bitmap, which would cover the frame.
    if (Tool3DStringData::current().showDocumentSize)
        generators::PreviewBlit::paintDocumentFrame(dc, m_hWnd, IdPreview, docWidth, docHeight);
    ball_.render(Tool3DStringData::current().lightAngle);
    ball_.show(dc);
}

void Tool3DStringDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    paintPreviews(dc);
    ::EndPaint(m_hWnd, &ps);
}

void Tool3DStringDlg::OnTimer(UINT_PTR)
{
    // A tick during a running pass sets the timer again through renderPreview. The first one after
    // the pass has ended starts the new preview, which also removes the timer.
    if (!(Tool3DStringData::current() == Tool3DStringData::previewed()))
        renderPreview();
}

// Stores the angle and redraws the ball alone, so it follows the mouse at once; asking for a
// preview is left to the callers.
void Tool3DStringDlg::setLightFrom(int x, int y)
{
    Tool3DStringData::current().lightAngle = ball_.angleAt(POINT{x, y});
    ball_.render(Tool3DStringData::current().lightAngle);
    HDC dc = ::GetDC(m_hWnd);
    ball_.show(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void Tool3DStringDlg::OnLButtonDown(UINT, CPoint pt)
{
    // The ball is no control of its own, so the dialog tests the point itself, and on page 2
    // alone.
    if (page_ != 1 || !ball_.contains(POINT{pt.x, pt.y}))
        return;
    dragging_ = true;
    setLightFrom(pt.x, pt.y);
    ::SetCapture(m_hWnd);
}

void Tool3DStringDlg::OnMouseMove(UINT flags, CPoint pt)
{
    // The button state is checked as well, so a move that arrives with the button already up does
    // not turn the light.
    if (!dragging_ || !(flags & MK_LBUTTON))
        return;
    setLightFrom(pt.x, pt.y);
    renderPreview();
}

void Tool3DStringDlg::OnLButtonUp(UINT, CPoint)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // The capture may have gone to another window meanwhile, and then it is not this dialog's to
    // release.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Covers a click without movement: OnLButtonDown turns the ball but starts no preview.
    renderPreview();
}

// Renders the layer at the document's size with the settings in current(). cancelled and rowsDone
// are passed on to TextRender::render, which stops or reports through them.
std::unique_ptr<QV::FBitmapRGB> Tool3DStringDlg::renderFinal(const std::function<bool()>& cancelled,
                                                             const std::function<void(int, int)>& rowsDone)
{
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    const int side = std::max(docWidth, docHeight);
    // The longer side sets the size: a 640 x 480 document at distance 50 gives a nominal size of
    // 384.
    setupModel(Tool3DStringData::nominalSize(side, Tool3DStringData::current().distance));
    GdiGlyphSource glyphs;
    renderer_.glyphs = &glyphs;
    // The preview left its message pump in this shared renderer. It is removed so that the final
    // render does not dispatch messages through it.
    renderer_.pump = nullptr;
    QV::TextRender::Result r = QV::TextRender::render(renderer_, docWidth, docHeight, cancelled, rowsDone);
    renderer_.glyphs = nullptr;
    // The outcome is kept apart from the layer, so a caller can ask why a render ended as it did.
    finalStatus = r.status;
    ::SetCursor(old);
    return std::move(r.layer);
}
