/*
 * Keeps the pen box's stored tones and turns a chosen one into the panel's drawing colour or tone
 * source. The grid of cells and the file handling come from SampleListPage, which is set up by the
 * constructor's ids and texts. The overrides supply what is particular to pens: filling the
 * entries at startup, restoring the built-in ones and applying one entry to the panel.
 */
#include "ui/palettes/pens/TvkPenSample.h"

#include <memory>

#include "ui/palettes/CmdPanelTools.h"
#include "ui/palettes/pens/PanelTone.h"
#include "ui/palettes/pens/PenSampleDefaults.h"

TvkPenSample::TvkPenSample(CmdPanelTools& tools)
    : SampleListPage(kTemplate, {242, 3, 6, 39, 40, 35, 36, kColumns, kRows, kFirstCell, kScrollId, true},
                     {"PenSample.dat", "TVB", "ﾍﾟﾝｻﾝﾌﾟﾙ(*.TVB)|*.TVB||", "ﾍﾟﾝｻﾝﾌﾟﾙ読み込み", "ﾍﾟﾝｻﾝﾌﾟﾙ保存",
                      "ﾍﾟﾝｻﾝﾌﾟﾙを保存できませんでした。"}),
      tools_(tools)
{
}

TvkPenSample::~TvkPenSample() = default;

tvcolor::StartupSamples TvkPenSample::LoadStartup(const std::string& path)
{
    return pens::loadStartupPenSamples(path, grid.entries);
}

void TvkPenSample::RestoreBuiltIns()
{
    // The selection is dropped while the old entries still exist, so it cannot refer to a removed
    // one.
    grid.selectSample(-1, *this);
    grid.entries.clear();
    pens::appendBuiltInPenSamples(grid.entries);
}

void TvkPenSample::AddToneGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth,
                                   float middle, float ratio, int32_t repeat, int32_t distortion, int32_t shape)
{
    // The new entry is owned by the grid from here on.
    grid.append(std::make_unique<tvcolor::CColorToneGrad>(a, b, backAndForth, middle, ratio, repeat, distortion, shape),
                *this);
}

void TvkPenSample::ApplyEntry(int index)
{
    // The index must name an existing entry, from 0 to the size less one; -1 means no selection
    // elsewhere and is not valid here.
    tvcolor::CColorBase* entry = grid.entries[size_t(index)].get();
    // The class and the kind must agree; kinds 2 and 5 only select.
    switch (entry->GetKind()) {
    case tvcolor::KindSimple:
        if (auto* simple = dynamic_cast<tvcolor::CColorSimple*>(entry))
            tools_.SetColor(simple->colour);
        break;
    case tvcolor::KindToneGrad:
        if (auto* tone = dynamic_cast<tvcolor::CColorToneGrad*>(entry))
            pens::setPanelToneGradient(tools_, *tone);
        break;
    case tvcolor::KindTexture:
        // A texture without an image is never a tone source.
        if (auto* texture = dynamic_cast<tvcolor::CColorTexture*>(entry); texture && texture->hasImage())
            tools_.SetToneTexture(texture->image);
        break;
    default: break;
    }
}
