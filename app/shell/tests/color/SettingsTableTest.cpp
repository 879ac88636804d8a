// One table over the dialogs with 初期設定 and with 保存/読込, from the
// ﾌｨﾙﾀ menu and as adjustment layers, on 8- and 16-bit pictures in the
// started program:
// - 初期設定 of a dialog whose starting settings ask for no change (the
//   tone curve in its three modes, colour balance, brightness-contrast,
//   change hue, all hues) changes no pixel, in its preview and after OK,
//   also after the settings were moved and after a layer was edited;
// - a setting saved and read back (the tone curve's .FTC files in its
//   three modes, the lighting's preset files) gives the pixels it gave
//   before it was saved, read into the same dialog after 初期設定 and
//   into a dialog opened afresh.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/testing/FilterProgramTest.h"
#include "document/PageProps.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/tests/PhotoPixels.h"
#include "filters/dialogs/commands/LightingCommands.h"
#include "framework/TestSeams.h"
#include "resources/ColorAdjustIds.h"
#include "resources/FilterDialogIds.h"
#include "ui/books/layers/AdjustmentEditing.h"
#include "ui/books/layers/AdjustmentLayers.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "ui/color/adjust/FtcFile.h"
#include "ui/color/adjust/TvkToneCurveDlg.h"
#include "ui/common/params/win/CParamFileIODlg.h"

namespace settings_table_test {

namespace adj = tv::books::layers;
using Pixels = std::vector<uint16_t>;

constexpr int kWidth = 192, kHeight = 128;

// How far two composites lie apart: pixels with any channel different and
// the largest difference of a sample (0..65535).
struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference difference(const Pixels& a, const Pixels& b)
{
    Difference d;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
        int most = 0;
        for (size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        d.pixels += most > 0;
        d.largest = std::max(d.largest, most);
    }
    return d;
}

std::string told(const Difference& d)
{
    return std::to_string(d.pixels) + " of " + std::to_string(kWidth * kHeight) + " pixels differ, by up to " +
           std::to_string(d.largest) + "/65535";
}

void click(CDialog* d, int id) { ::SendDlgItemMessageA(d->m_hWnd, id, BM_CLICK, 0, 0); }
void type(CDialog* d, int id, const char* text) { ::SetDlgItemTextA(d->m_hWnd, id, text); }
// The defaults buttons of the colour dialogs act when they have the focus,
// as a click gives it.
void pressDefaults(CDialog* d, int id)
{
    ::SetFocus(::GetDlgItem(d->m_hWnd, id));
    click(d, id);
}
void turnPreviewOn(CDialog* d, int id)
{
    if (::IsDlgButtonChecked(d->m_hWnd, id) != BST_CHECKED)
        click(d, id);
}
// The preview's timer fires and its render, when a worker runs it, ends.
void tick(CDialog* d)
{
    ::SendMessageA(d->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0);
    if (auto* command = dynamic_cast<CFilterBase*>(d))
        command->WaitForWorker();
}

// The tone curve's field: a point dragged up from the middle, or a
// freehand stroke, in the window's client coordinates.
void dragAPoint(ToneCurveDlg* d)
{
    HWND field = d->curve.m_hWnd;
    ::SendMessageA(field, WM_MOUSEMOVE, 0, MAKELPARAM(66, 70));
    ::SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(66, 70));
    ::SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 40));
    ::SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
}
void drawAStroke(ToneCurveDlg* d)
{
    HWND field = d->curve.m_hWnd;
    ::SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 110));
    ::SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 60));
    ::SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 75));
    ::SendMessageA(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(128, 10));
    ::SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(128, 10));
}

// Freehand mode, through the tone curve's button when level mode has the
// mode buttons disabled, as the user must.
void toFreehand(CDialog* d)
{
    if (!::IsWindowEnabled(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdFreehand)))
        click(d, ToneCurveDlg::IdCurveMode);
    click(d, ToneCurveDlg::IdFreehand);
}

ToneCurveDlg* tone(CDialog* d)
{
    auto* t = dynamic_cast<ToneCurveDlg*>(d);
    EXPECT_NE(t, nullptr);
    return t;
}

// A dialog of the table: how to open it (its ﾌｨﾙﾀ menu command, its kind
// of adjustment layer), its preview box and defaults button, and how to
// move its settings away from where they start.
struct DialogRow {
    const char* name;
    int command;   // 0: not on the ﾌｨﾙﾀ menu
    bool asLayer;
    adj::AdjustmentKind kind;
    int preview, defaults;
    std::function<void(CDialog*)> change;
};

std::vector<DialogRow> noChangeRows()
{
    const int tonePreview = ToneCurveDlg::IdPreview, toneDefaults = ToneCurveDlg::IdDefaults;
    return {
        {"ﾄｰﾝｶｰﾌﾞ, point curve", 34081, true, adj::AdjustmentKind::ToneCurve, tonePreview, toneDefaults,
         [](CDialog* d) {
             click(d, ToneCurveDlg::IdCurveMode);
             dragAPoint(tone(d));
         }},
        {"ﾄｰﾝｶｰﾌﾞ, freehand", 34081, true, adj::AdjustmentKind::ToneCurve, tonePreview, toneDefaults,
         [](CDialog* d) {
             toFreehand(d);
             drawAStroke(tone(d));
         }},
        {"ﾚﾍﾞﾙ補正", 34081, true, adj::AdjustmentKind::ToneCurve, tonePreview, toneDefaults,
         [](CDialog* d) {
             click(d, ToneCurveDlg::IdLevelMode);
             type(d, ToneCurveDlg::IdGamma, "1.5");
             type(d, ToneCurveDlg::IdInputBlack, " 20");
         }},
        {"ｶﾗｰﾊﾞﾗﾝｽ", 34082, true, adj::AdjustmentKind::ColorBalance, CFilterDialog::kPreviewCheck,
         CFilterDialog::kDefaultsButton,
         [](CDialog* d) {
             type(d, IDC_COLORBALANCE_CYANRED_EDIT, "40");
             type(d, IDC_COLORBALANCE_YELLOWBLUE_EDIT, "-30");
         }},
        {"明るさ･ｺﾝﾄﾗｽﾄ", 34083, true, adj::AdjustmentKind::BrightContrast, CFilterDialog::kPreviewCheck,
         CFilterDialog::kDefaultsButton,
         [](CDialog* d) {
             type(d, IDC_BRIGHTNESS_EDIT, "30");
             type(d, IDC_CONTRAST_EDIT, "-20");
         }},
        {"色相を変換", 34084, true, adj::AdjustmentKind::HueChange, IDC_HUE_PREVIEW, IDC_HUE_DEFAULTS,
         [](CDialog* d) {
             type(d, IDC_HUE_TOLERANCE_EDIT, "150");
             type(d, IDC_HUE_TARGET_HUE_EDIT, "120");
             type(d, IDC_HUE_TARGET_SAT_EDIT, "80");
             type(d, IDC_HUE_TARGET_LIGHT_EDIT, "50");
         }},
        {"すべての色相を変換", 34086, true, adj::AdjustmentKind::AllHues, IDC_HUE_ALL_PREVIEW, IDC_HUE_ALL_DEFAULTS,
         [](CDialog* d) {
             type(d, IDC_HUE_ALL_HUE_EDIT, "60");
             type(d, IDC_HUE_ALL_SAT_EDIT, "-30");
         }},
    };
}

class SettingsTable : public filter_test::FilterProgramTest, public ::testing::WithParamInterface<int> {
protected:
    void registerCommands() override
    {
        registerColorAdjustCommands();
        registerLightingCommands();
    }
    void resetRecords() override
    {
        CFilterColorBalance::resetForTest();
        CFilterContrast::resetForTest();
        CFilterLighting::resetForTest();
    }
    // A document of its own at the row's depth, painted like a photograph.
    void prepareDocument() override
    {
        const int bits = GetParam();
        PageProps page;
        page.width = kWidth;
        page.height = kHeight;
        ASSERT_EQ(app->NewDocumentFrom(QV::newDocumentTree(kWidth, kHeight, false, bits), 72, page), 1);
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(Layer()->width, kWidth);
        ASSERT_EQ(Image().depth, bits == 16 ? 2 : 1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                Layer()->setValuesAt(QV::Point(x, y), QV::tooltest::photoPixel(x, y, bits == 16 ? 2 : 1), false);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "tv-settings-" + std::to_string(::GetCurrentProcessId()) + "-" +
                 std::to_string(bits) + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
    void TearDown() override
    {
        ToneCurveDlg::fileChooser() = nullptr;
        for (const std::string& f : files)
            ::DeleteFileA(f.c_str());
        ::RemoveDirectoryA(folder.c_str());
        FilterProgramTest::TearDown();
    }

    // The document's layers as the view composes them, at 16 bits.
    Pixels Composite()
    {
        std::unique_ptr<QV::FBitmap> out(QV::FBitmapRGB::create(kWidth, kHeight, false, false, 16));
        out->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        const QV::Array<QV::FBitmap*> none;
        out->mergeFrom(1, Image().layerGroup(), none, true, false, false, nullptr);
        Pixels v;
        v.reserve(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    v.push_back(out->channel(c)->valueAt(QV::Point(x, y)));
        return v;
    }

    // The dialog of the ﾌｨﾙﾀ menu's command with the steps run inside it;
    // the steps end it. Its render, if any, has ended on return.
    void FromTheMenu(int command, std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        view->OnFilterCommand(static_cast<UINT>(command));
        FinishBackground();
    }
    // The layer book's settings button on an adjustment layer.
    void OnTheLayer(QV::FBitmap* layer, std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        adj::NoSettingsMessage message;
        bool changed = false;
        const adj::AdjustmentEditResult r = adj::EditAdjustment(layer, &message, &Image().pixelLock, &changed);
        EXPECT_TRUE(r == adj::AdjustmentEditResult::EditorOk || r == adj::AdjustmentEditResult::EditorCancelled)
            << int(r);
    }
    // A new adjustment layer above the picture, as the layer book makes it.
    QV::FBitmap* NewLayer(adj::AdjustmentKind kind)
    {
        adj::LayerTarget t;
        t.image = &Image();
        t.engine = host.mainEngine();
        t.group = Image().layerGroup();
        t.selected = 0;
        EXPECT_EQ(adj::NewAdjustmentLayer(t, kind), adj::kDone);
        return (*Image().layerGroup())[t.selected];
    }
    // Back to the picture alone: every undo record since `records`.
    void UndoTo(int records)
    {
        while (Image().undo.undoableCount() > records)
            if (view->DoUndo() != 1)
                break;
    }
    std::string NewFile(const char* name)
    {
        files.push_back(folder + name);
        return files.back();
    }

    std::string folder;
    std::vector<std::string> files;
};

// 初期設定 asks for no change: its preview and its OK leave every pixel,
// after the settings were moved (and previewed); on a layer also after an
// edit with OK, the dialog opened again.
TEST_P(SettingsTable, DefaultsChangeNoPixel)
{
    const Pixels before = Composite();
    for (const DialogRow& row : noChangeRows()) {
        for (const bool layerRoute : {false, true}) {
            if (layerRoute ? !row.asLayer : row.command == 0)
                continue;
            const std::string where = std::string(row.name) + (layerRoute ? ", adjustment layer" : ", ﾌｨﾙﾀ menu") +
                                      ", " + std::to_string(GetParam()) + " bits";
            SCOPED_TRACE(where);
            const int records = Image().undo.undoableCount();
            Difference moved, previewed;
            const auto moveThenDefaults = [&](CDialog* d) {
                row.change(d);
                turnPreviewOn(d, row.preview);
                tick(d);
                moved = difference(Composite(), before);
                pressDefaults(d, row.defaults);
                turnPreviewOn(d, row.preview);
                tick(d);
                previewed = difference(Composite(), before);
                ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
            };
            if (!layerRoute) {
                FromTheMenu(row.command, moveThenDefaults);
            } else {
                QV::FBitmap* layer = NewLayer(row.kind);
                // The layer edited with OK first, then opened again.
                OnTheLayer(layer, [&](CDialog* d) {
                    row.change(d);
                    ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
                });
                EXPECT_GT(difference(Composite(), before).pixels, 0) << "the edit changed nothing";
                OnTheLayer(layer, moveThenDefaults);
            }
            const Difference ok = difference(Composite(), before);
            EXPECT_GT(moved.pixels, 0) << "the moved settings changed nothing";
            EXPECT_EQ(previewed.pixels, 0) << "preview at 初期設定: " << told(previewed);
            EXPECT_EQ(ok.pixels, 0) << "OK at 初期設定: " << told(ok);
            std::printf("%s: moved %s; 初期設定 preview %s, OK %s\n", where.c_str(), told(moved).c_str(),
                        told(previewed).c_str(), told(ok).c_str());
            UndoTo(records);
            ASSERT_EQ(difference(Composite(), before).pixels, 0);
        }
    }
}

// A setting saved and read back gives the pixels it gave before saving.
struct FileRow {
    const char* name;
    int command;
    bool asLayer;
    // Moves the settings, saves them to the path, and reads the path back.
    std::function<void(CDialog*)> change;
    std::function<void(CDialog*, const std::string&)> save, load;
    int preview, defaults;
};

void chooseFtc(const std::string& path)
{
    ToneCurveDlg::fileChooser() = [path](bool) { return path; };
}
void saveFtc(CDialog* d, const std::string& path)
{
    chooseFtc(path);
    click(d, ToneCurveDlg::IdSave);
}
void loadFtc(CDialog* d, const std::string& path)
{
    chooseFtc(path);
    click(d, ToneCurveDlg::IdLoad);
}

void chooseGreen(CDialog* d)
{
    ::SendDlgItemMessageA(d->m_hWnd, ToneCurveDlg::IdChannel, CB_SETCURSEL, 2, 0);
    ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(ToneCurveDlg::IdChannel, CBN_SELCHANGE),
                   LPARAM(::GetDlgItem(d->m_hWnd, ToneCurveDlg::IdChannel)));
}

// The lighting's ﾌｧｲﾙ dialog: the name typed, then 保存 or 読込 (its OK).
void lightingFile(CDialog* d, const std::string& path, bool save)
{
    auto* lighting = dynamic_cast<FilterLightingDlg*>(d);
    ASSERT_NE(lighting, nullptr);
    const size_t slash = path.find_last_of('\\');
    lighting->presetFolder = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);
    fw::test::OnNextDialog([name, save](CDialog* io) {
        ::SetDlgItemTextA(io->m_hWnd, CParamFileIODlg::kNameBox, name.c_str());
        if (save)
            ::SendMessageA(io->m_hWnd, WM_COMMAND, MAKEWPARAM(CParamFileIODlg::kSave, BN_CLICKED),
                           LPARAM(::GetDlgItem(io->m_hWnd, CParamFileIODlg::kSave)));
        else
            ::SendMessageA(io->m_hWnd, WM_COMMAND, IDOK, 0);
    });
    click(d, IDC_LIGHT_FILE);
}

std::vector<FileRow> fileRows()
{
    const auto toneRow = [](const char* name, std::function<void(CDialog*)> change) {
        return FileRow{name, 34081, true, std::move(change), saveFtc, loadFtc, ToneCurveDlg::IdPreview,
                       ToneCurveDlg::IdDefaults};
    };
    return {
        toneRow("ﾄｰﾝｶｰﾌﾞ, point curve",
                [](CDialog* d) {
                    click(d, ToneCurveDlg::IdCurveMode);
                    dragAPoint(tone(d));
                }),
        toneRow("ﾄｰﾝｶｰﾌﾞ, freehand",
                [](CDialog* d) {
                    toFreehand(d);
                    drawAStroke(tone(d));
                }),
        // A tone curve file keeps no channel: read into a dialog on another
        // channel, the green curve is applied once G is chosen again.
        FileRow{"ﾄｰﾝｶｰﾌﾞ, green channel freehand", 34081, true,
                [](CDialog* d) {
                    toFreehand(d);
                    chooseGreen(d);
                    drawAStroke(tone(d));
                },
                saveFtc,
                [](CDialog* d, const std::string& path) {
                    loadFtc(d, path);
                    chooseGreen(d);
                },
                ToneCurveDlg::IdPreview, ToneCurveDlg::IdDefaults},
        toneRow("ﾚﾍﾞﾙ補正",
                [](CDialog* d) {
                    click(d, ToneCurveDlg::IdLevelMode);
                    type(d, ToneCurveDlg::IdGamma, "1.5");
                    type(d, ToneCurveDlg::IdInputBlack, " 20");
                    type(d, ToneCurveDlg::IdOutputWhite, "230");
                }),
        {"照明効果", 34941, false,
         [](CDialog* d) {
             type(d, IDC_LIGHT_STRENGTH_EDIT, "150");
             type(d, IDC_LIGHT_AMBIENT_EDIT, "40");
         },
         [](CDialog* d, const std::string& path) { lightingFile(d, path, true); },
         [](CDialog* d, const std::string& path) { lightingFile(d, path, false); }, CFilterDialog::kPreviewCheck,
         CFilterDialog::kDefaultsButton},
    };
}

// Moved, previewed and saved; 初期設定; read back, previewed, OK: the
// preview and the OK give the saved setting's pixels. Then read into a
// dialog opened afresh, OK: the same pixels again.
TEST_P(SettingsTable, ASettingSavedAndReadBackGivesItsPixels)
{
    const Pixels before = Composite();
    int fileNumber = 0;
    for (const FileRow& row : fileRows()) {
        for (const bool layerRoute : {false, true}) {
            if (layerRoute && !row.asLayer)
                continue;
            const std::string where = std::string(row.name) + (layerRoute ? ", adjustment layer" : ", ﾌｨﾙﾀ menu") +
                                      ", " + std::to_string(GetParam()) + " bits";
            SCOPED_TRACE(where);
            // The lighting's file dialog adds its extension to the name.
            const std::string name = "s" + std::to_string(++fileNumber);
            const std::string path = NewFile((name + (row.command == 34081 ? ".FTC" : "")).c_str());
            if (row.command != 34081)
                NewFile((name + ".FLT").c_str());
            const int records = Image().undo.undoableCount();
            QV::FBitmap* layer = layerRoute ? NewLayer(adj::AdjustmentKind::ToneCurve) : nullptr;
            const auto open = [&](std::function<void(CDialog*)> inside) {
                if (layerRoute)
                    OnTheLayer(layer, std::move(inside));
                else
                    FromTheMenu(row.command, std::move(inside));
            };
            Pixels saved, atDefaults, readBack;
            open([&](CDialog* d) {
                row.change(d);
                turnPreviewOn(d, row.preview);
                tick(d);
                saved = Composite();
                row.save(d, path);
                pressDefaults(d, row.defaults);
                turnPreviewOn(d, row.preview);
                tick(d);
                atDefaults = Composite();
                row.load(d, path);
                // Reading a lighting file turns the preview off.
                turnPreviewOn(d, row.preview);
                tick(d);
                readBack = Composite();
                ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
            });
            const Pixels ok = Composite();
            EXPECT_GT(difference(saved, before).pixels, 0) << "the saved setting changes nothing";
            EXPECT_GT(difference(atDefaults, saved).pixels, 0) << "初期設定 kept the setting";
            EXPECT_EQ(difference(readBack, saved).pixels, 0) << "preview read back: " << told(difference(readBack, saved));
            EXPECT_EQ(difference(ok, saved).pixels, 0) << "OK read back: " << told(difference(ok, saved));

            // Read into a dialog opened afresh (from the menu: on the picture
            // as it was, in level mode; on the layer: its curve in freehand).
            if (!layerRoute)
                UndoTo(records);
            open([&](CDialog* d) {
                row.load(d, path);
                ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0);
            });
            const Pixels fresh = Composite();
            EXPECT_EQ(difference(fresh, saved).pixels, 0) << "read into a new dialog: " << told(difference(fresh, saved));
            std::printf("%s: saved setting %s from the picture; read back: preview %s, OK %s, new dialog %s\n",
                        where.c_str(), told(difference(saved, before)).c_str(),
                        told(difference(readBack, saved)).c_str(), told(difference(ok, saved)).c_str(),
                        told(difference(fresh, saved)).c_str());
            UndoTo(records);
            ASSERT_EQ(difference(Composite(), before).pixels, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, SettingsTable, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "bits";
                         });

} // namespace settings_table_test
