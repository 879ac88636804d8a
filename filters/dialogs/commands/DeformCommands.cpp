#include "filters/dialogs/commands/DeformCommands.h"

#include "filters/dialogs/model/RecordBlock.h"

namespace CurveGlobals {

int32_t& currentTag()
{
    static int32_t tag = QV::CurveTag::Spherize;
    return tag;
}

QV::CurveRecordSet& records()
{
    static QV::CurveRecordSet set;
    return set;
}

void resetForTest()
{
    currentTag() = QV::CurveTag::Spherize;
    records() = QV::CurveRecordSet{};
}

} // namespace CurveGlobals

void CFilterCurve::SetPanelColors(const QV::Color16& draw, const QV::Color16& back)
{
    drawColour = QV::Color16(draw.r, draw.g, draw.b, 0xFFFF);
    backColour = QV::Color16(back.r, back.g, back.b, 0xFFFF);
}

void CFilterCurve::takePanelColours()
{
    QV::CurveRasterParam& raster = CurveGlobals::records().raster;
    const uint16_t d[4] = {drawColour.r, drawColour.g, drawColour.b, drawColour.a};
    const uint16_t b[4] = {backColour.r, backColour.g, backColour.b, backColour.a};
    for (int i = 0; i < 4; ++i) {
        raster.drawing[i] = d[i];
        raster.backColour[i] = b[i];
    }
}

int CFilterCurve::DoModal()
{
    takePanelColours();
    Execute();
    return 1;
}

void CFilterCurve::Execute()
{
    const int32_t tag = CurveGlobals::currentTag();
    if (!QV::CurveTag::valid(tag))
        return;
    Run(QV::DeformEngineFactory::engineFor(CurveGlobals::records(), tag));
}

bool CFilterCurve::SetParam(const void* block, int size)
{
    if (!block || size < 4)
        return false;
    QV::CurveRecordSet set = CurveGlobals::records();
    if (!set.decode(block, size))
        return false;
    CurveGlobals::records() = set;
    CurveGlobals::currentTag() = QV::RecordBlock::getI32(static_cast<const uint8_t*>(block));
    return true;
}

int CFilterCurve::GetParamSize() { return QV::curveRecordSize(CurveGlobals::currentTag()); }

bool CFilterCurve::GetParam(void* buffer, int size)
{
    // A buffer of another size stays unfilled, and says so.
    const int want = GetParamSize();
    if (!buffer || want == 0 || size != want)
        return false;
    return CurveGlobals::records().encode(CurveGlobals::currentTag(), static_cast<uint8_t*>(buffer));
}

void registerDeformCommands()
{
    registerFilterCommandOf<CFilterShake, ShakeCommandTraits>();
    registerFilterCommandOf<CFilterGlass, GlassCommandTraits>();
    registerFilterCommandOf<CFilterCurve, CFilterCurve>();
}
