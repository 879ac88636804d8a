/*
 * Supplies the sample page with colour sources: plain colours, gradients and textures. New entries
 * are appended to the same list that the start-up read fills, and a click hands the entry to the
 * panel according to its kind. Only a click on a plain colour is recorded as a macro step.
 */
#include "ui/color/box/TvkColorSample.h"

#include <memory>

#include "engine/bitmap/FBitmapGrad.h"
#include "ui/color/model/ColorStep.h"
#include "ui/palettes/CmdPanelTools.h"

TvkColorSample::TvkColorSample()
    : SampleListPage(kTemplate, {242, 3, 6, 19, 20},
                     {"ColSample.dat", "TVC", "ｶﾗｰｻﾝﾌﾟﾙ(*.TVC)|*.TVC||", "ｶﾗｰｻﾝﾌﾟﾙ読み込み", "ｶﾗｰｻﾝﾌﾟﾙ保存",
                      "ｶﾗｰｻﾝﾌﾟﾙを保存できませんでした。"})
{
}

TvkColorSample::~TvkColorSample() = default;

tvcolor::StartupSamples TvkColorSample::LoadStartup(const std::string& path)
{
    return tvcolor::loadStartupSamples(path, grid.entries);
}

void TvkColorSample::RestoreBuiltIns()
{
    grid.resetToBuiltIns(*this);
}

void TvkColorSample::AddColor(uint8_t red, uint8_t green, uint8_t blue)
{
    grid.append(tvcolor::registeredColour(red, green, blue), *this);
}

void TvkColorSample::AddGradient(const tvcolor::GradientSettings& g)
{
    grid.append(std::make_unique<tvcolor::CColorGrad>(g.endA, g.endB, g.backAndForth, g.middle, g.ratio, g.repeat,
                                                      g.distortion, g.shape, g.colourModel),
                *this);
}

// The index must lie within the list, as no check is made here; OnCellNotify drops clicks on empty
// cells first.
void TvkColorSample::ApplyEntry(int index)
{
    tvcolor::CColorBase* entry = grid.entries[size_t(index)].get();
    // The casts below are unchecked and rely on clickApplies naming the kind that the entry really
    // has.
    switch (tvcolor::clickApplies(*entry)) {
    case tvcolor::ClickApply::DrawingColour: {
        const QV::Color16 c = static_cast<tvcolor::CColorSimple*>(entry)->colour;
        if (tools_)
            tools_->SetColor(c);
        // Recorded even when no panel is set.
        tvcolor::recordColourStep(c);
        break;
    }
    case tvcolor::ClickApply::Gradient:
        // A gradient that yields no paint source leaves the panel as it was.
        if (tools_)
            if (QV::FBitmapGrad* node = static_cast<tvcolor::CColorGrad*>(entry)->makePaintSource())
                tools_->SetGradientBitmap(node);
        break;
    case tvcolor::ClickApply::Texture:
        if (tools_)
            tools_->SetTexture(static_cast<tvcolor::CColorTexture*>(entry)->image);
        break;
    case tvcolor::ClickApply::Nothing: break;
    }
}
