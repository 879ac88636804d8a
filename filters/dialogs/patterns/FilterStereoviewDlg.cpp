/*
 * Edits a texture choice with an optional file name, a period and a ratio, and passes the record
 * in and out as a block whose size varies. The block methods and the two QV functions all go
 * through StereoviewBlock. Choosing, browsing or typing changes current() and then calls
 * UpdatePreview; a browsed path takes the same way as a typed one, through the name edit and
 * OnEditChanged. The file prompt is one function shared by the dialogs of this class, and it has
 * to be installed before OnBrowse can do anything.
 */
#include "filters/dialogs/patterns/FilterStereoviewDlg.h"

#include <vector>

#include "filters/dialogs/ChoiceControls.h"

namespace QV {

bool decodeRecord(const void* block, int size, FilterStereoviewParam& out)
{
    return StereoviewBlock::read(block, size, out);
}

void encodeRecord(const FilterStereoviewParam& r, uint8_t* out)
{
    // No buffer length comes in, so the caller must provide at least sizeOf(r) bytes, which grows
    // with the name.
    StereoviewBlock::write(r, out, StereoviewBlock::sizeOf(r));
}

} // namespace QV

namespace {

FilterStereoviewDlg::AskImageFile& askImageFile()
{
    // Being local, the function object is built on first use, so it can be set even during static
    // initialisation. It starts empty.
    static FilterStereoviewDlg::AskImageFile ask;
    return ask;
}

} // namespace

FW_MESSAGES(FilterStereoviewDlg)
{
    return {
        fw::control(BN_CLICKED, IDC_STEREO_RANDOM, &FilterStereoviewDlg::OnRandom),
        fw::control(BN_CLICKED, IDC_STEREO_FILE, &FilterStereoviewDlg::OnFile),
        fw::control(BN_CLICKED, IDC_STEREO_BROWSE, &FilterStereoviewDlg::OnBrowse),
    };
}

using QV::FilterStereoviewParam;

// Replaces the prompt for all dialogs of the class; installing an empty function makes OnBrowse
// return at once.
void FilterStereoviewDlg::setAskImageFile(AskImageFile ask) { askImageFile() = std::move(ask); }

FilterStereoviewDlg::FilterStereoviewDlg(CWnd* parent)
    : FilterRecordDialog(IDD_FILTER_STEREOVIEW, parent, false),
      periodPair(IDC_STEREO_PERIOD_SLIDER, IDC_STEREO_PERIOD_EDIT, 3, &current().period,
                 FilterStereoviewParam::kPeriodMin, FilterStereoviewParam::kPeriodMax),
      ratioPair(IDC_STEREO_RATIO_SLIDER, IDC_STEREO_RATIO_EDIT, 2, &current().ratio, FilterStereoviewParam::kRatioMin,
                FilterStereoviewParam::kRatioMax)
{
    useChecks({{IDC_STEREO_GUIDES, &current().guideMarks}});
}

FilterStereoviewDlg::~FilterStereoviewDlg() = default;

bool FilterStereoviewDlg::SetParam(const void* block, int size)
{
    // Changes the record alone; the controls get their values when OnInitDialog runs.
    return QV::StereoviewBlock::read(block, size, current());
}

// The name counts towards the size, so a size taken before the name changed may no longer fit
// GetParam.
int FilterStereoviewDlg::GetParamSize() { return QV::StereoviewBlock::sizeOf(current()); }

bool FilterStereoviewDlg::GetParam(void* block, int size)
{
    return QV::StereoviewBlock::write(current(), static_cast<uint8_t*>(block), size);
}

void FilterStereoviewDlg::OnOK()
{
    // TextureReady is not asked for random dots, nor while applyDepth is other than 0; those cases
    // go straight to the base.
    if (applyDepth == 0 && current().texture == 1 && !TextureReady())
        return;
    FilterRecordDialog::OnOK();
}

void FilterStereoviewDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    periodSlider.bind(dx, IDC_STEREO_PERIOD_SLIDER);
    ratioSlider.bind(dx, IDC_STEREO_RATIO_SLIDER);
}

void FilterStereoviewDlg::showTexture()
{
    // Any texture value other than 1 shows as random dots: 0 and 2 both give index 0.
    ChoiceControls::checkRadio(m_hWnd, {IDC_STEREO_RANDOM, IDC_STEREO_FILE}, current().texture == 1 ? 1 : 0);
    const BOOL file = current().texture == 1;
    for (int id : {IDC_STEREO_NAME, IDC_STEREO_BROWSE})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), file);
}

void FilterStereoviewDlg::showName()
{
    HWND edit = ::GetDlgItem(m_hWnd, IDC_STEREO_NAME);
    if (!edit)
        return;
    // This must be a copy: setting the text runs OnEditChanged, which assigns current().name while
    // the string is still in use. A missing name shows as an empty edit.
    const std::string name = current().name.value_or(std::string());
    ::SetWindowTextA(edit, name.c_str());
    // All selected, the caret at the end in view.
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

bool FilterStereoviewDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    ::SendDlgItemMessageA(m_hWnd, IDC_STEREO_NAME, EM_LIMITTEXT, FilterStereoviewParam::kNameMax, 0);
    periodPair.init(*this, periodSlider);
    ratioPair.init(*this, ratioSlider);
    showTexture();
    // Showing the name stores it again as it is; the preview is still off.
    showName();
    return true;
}

void FilterStereoviewDlg::OnRandom()
{
    // The preview flag is left alone, so a preview stopped by OnFile does not start again here.
    current().texture = 0;
    showTexture();
    UpdatePreview();
}

void FilterStereoviewDlg::OnFile()
{
    current().texture = 1;
    showTexture();
    // A picture is read for every preview: the preview stops until the box
    // is checked again; the one on the image stays.
    ::CheckDlgButton(m_hWnd, kPreviewCheck, BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the flag is cleared by hand to agree with the
    // box.
    previewOn = false;
    UpdatePreview();
}

void FilterStereoviewDlg::OnBrowse()
{
    std::string path;
    // Without an installed prompt, or when it answers false, the name stays as it was.
    if (!askImageFile() || !askImageFile()(path))
        return;
    // EM_LIMITTEXT restrains typing but not text set by the program, so the length is tested here.
    // A path that is too long leaves the old name in place.
    if (path.size() > size_t(FilterStereoviewParam::kNameMax))
        return;
    // The edit's change handler takes the name and previews.
    ::SetDlgItemTextA(m_hWnd, IDC_STEREO_NAME, path.c_str());
    HWND edit = ::GetDlgItem(m_hWnd, IDC_STEREO_NAME);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

bool FilterStereoviewDlg::OnSliderNotify(const NMHDR* hdr)
{
    auto previewNow = [this] { UpdatePreview(); };
    return periodPair.onNotify(*this, periodSlider, hdr, previewNow) ||
           ratioPair.onNotify(*this, ratioSlider, hdr, previewNow);
}

void FilterStereoviewDlg::OnEditChanged(UINT id)
{
    if (id == IDC_STEREO_NAME) {
        HWND edit = ::GetDlgItem(m_hWnd, IDC_STEREO_NAME);
        const int n = ::GetWindowTextLengthA(edit);
        // One extra byte holds the terminating zero, so an empty edit still gets a buffer of 1.
        // The reported length can exceed the real one; building the string from data() stops at
        // the first zero.
        std::vector<char> text(size_t(n < 0 ? 0 : n) + 1, '\0');
        ::GetWindowTextA(edit, text.data(), int(text.size()));
        std::string name(text.data());
        // The edit's limit keeps it short; a longer one is never split.
        if (name.size() > size_t(FilterStereoviewParam::kNameMax))
            return;
        // An empty box is no name: the block stays at its 16 bytes.
        if (name.empty())
            current().name.reset();
        else
            current().name = name;
        UpdatePreview();
        return;
    }
    auto previewNow = [this] { UpdatePreview(); };
    if (!periodPair.onEditChange(*this, periodSlider, id, previewNow))
        ratioPair.onEditChange(*this, ratioSlider, id, previewNow);
}

void FilterStereoviewDlg::OnDefaults()
{
    // The chosen file stays.
    std::optional<std::string> name = current().name;
    current() = FilterStereoviewParam::defaults();
    // Put back after the assignment, which replaces the whole record, and before showName, which
    // reads it from there.
    current().name = std::move(name);
    lastPreviewed().tag = 0;
    showTexture();
    showChoices();
    periodPair.refresh(*this, periodSlider);
    ratioPair.refresh(*this, ratioSlider);
    showName();
    UpdatePreview();
}
