/*
 * Holds one constant table that ties each filter command to its menu place, classes, dialog, macro
 * kind and record format. Callers either walk the whole table as a span or look up a single row,
 * by command id when coming from a menu or by macro kind when coming from a macro. Nothing here
 * changes at run time, so the rows can be shared freely.
 */
#include "filters/dialogs/model/FilterCommandRows.h"

#include "filters/framework/RowWhere.h"

namespace QV {

namespace {

// Submenu captions, shared by the rows so that filters of one submenu carry the same text. The
// letter after the ampersand is the menu's access key.
constexpr const char* kArt = "表現手法(&B)";
constexpr const char* kBlock = "ﾌﾞﾛｯｸ(&V)";
constexpr const char* kPicture = "ﾋﾟｸﾁｬ(&C)";
constexpr const char* kPhoto = "写真手法(&P)";
constexpr const char* kOther = "その他(&O)";
// In this table a row takes the panel's colours both from the menu and on replay, or not at all.
constexpr uint8_t kBoth = FilterCommandRow::kColoursFromMenu | FilterCommandRow::kColoursOnReplay;
// Stands for 0, so a row with it gives no byte count that a record could be compared with.
constexpr int kVar = FilterCommandRow::kVariableSize;

// The initialisers are positional and must follow the member order of FilterCommandRow; swapping
// two neighbouring integers would still compile. Command ids and macro kinds are each unique,
// which the lookups rely on for an unambiguous answer. Rows ascend by command id, while macro
// kinds follow no order. Access letters do not repeat within a submenu, and a step name is the
// menu text without its access letter and dots, behind a common prefix. Tag and size have to agree
// with the record itself: the glass row's 3480 and 24 match FilterGlassParam, the 3D geometry
// row's 3580 and 56 match Filter3DGeometryParam.
constexpr FilterCommandRow kRows[] = {
    {34145, kArt, "ｴﾝﾎﾞｽ(&E)...", "CFilterEmboss", "FilterEmbossDlg", 254, 528, "ﾌｨﾙﾀ ｴﾝﾎﾞｽ", 3207, 8, 0},
    {34146, kArt, "拡散(&X)...", "CFilterDiffusion", "FilterDiffusionDlg", 248, 529, "ﾌｨﾙﾀ 拡散", 3162, 8, 0},
    {34147, kArt, "風(&W)...", "CFilterWind", "FilterWindDlg", 255, 530, "ﾌｨﾙﾀ 風", 3197, 12, 0},
    {34148, kPicture, "油絵風(&O)...", "CFilterOilpicture", "FilterOilpictureDlg", 249, 541, "ﾌｨﾙﾀ 油絵風", 3167, 12, 0},
    {34149, kArt, "尖る(&T)...", "CFilterThorn", "FilterThornDlg", 252, 535, "ﾌｨﾙﾀ 尖る", 3183, 16, 0},
    {34150, kArt, "ﾋｯｶｸ(&H)...", "CFilterScratch", "FilterScratchDlg", 250, 531, "ﾌｨﾙﾀ ﾋｯｶｸ", 3171, 12, 0},
    {34151, kArt, "線描(&L)...", "CFilterByLine", "FilterByLineDlg", 256, 532, "ﾌｨﾙﾀ 線描", 3201, 16, 0},
    {34152, kArt, "しわ(&S)...", "CFilterWrinkles", "FilterWrinklesDlg", 251, 533, "ﾌｨﾙﾀ しわ", 3176, 20, 0},
    {34154, kArt, "陰影(&I)...", "CFilterLightAndShadow", "FilterLightAndShadowDlg", 253, 534, "ﾌｨﾙﾀ 陰影", 3191, 16, 0},
    {34161, nullptr, "曲面変形(&R)...", "CFilterCurve", "FilterCurveDlg", 231, 547, "ﾌｨﾙﾀ 曲面変形", 3000, kVar, kBoth},
    {34180, nullptr, "ﾓｻﾞｲｸ(&K)...", "CFilterMozaic", "FilterMozaicDlg", 233, 548, "ﾌｨﾙﾀ ﾓｻﾞｲｸ", 3087, 24, 0},
    {34193, kBlock, "ﾀｲﾙ(&T)...", "CFilterTile", "FilterTileDlg", 234, 549, "ﾌｨﾙﾀ ﾀｲﾙ", 3088, 36, kBoth},
    {34194, kBlock, "ﾂｲｽﾄ(&S)...", "CFilterTwist", "FilterTwistDlg", 235, 550, "ﾌｨﾙﾀ ﾂｲｽﾄ", 3101, 12, 0},
    {34195, kBlock, "ﾊﾟｯﾁﾜｰｸ(&P)...", "CFilterPatchwork", "FilterPatchworkDlg", 236, 551, "ﾌｨﾙﾀ ﾊﾟｯﾁﾜｰｸ", 3108, 28, 0},
    {34196, kBlock, "ﾋﾞｰｽﾞ(&B)...", "CFilterBead", "FilterBeadDlg", 237, 552, "ﾌｨﾙﾀ ﾋﾞｰｽﾞ", 3117, 16, 0},
    {34197, kBlock, "ｻｰｸﾙ(&C)...", "CFilterCircle", "FilterCircleDlg", 238, 553, "ﾌｨﾙﾀ ｻｰｸﾙ", 3121, 12, 0},
    {34935, kBlock, "3Dｼﾞｵﾒﾄﾘ(&G)...", "CFilter3DGeometry", "Filter3DGeometryDlg", 313, 554, "ﾌｨﾙﾀ 3Dｼﾞｵﾒﾄﾘ", 3580, 56,
     kBoth},
    {34936, kPicture, "石膏風(&P)...", "CFilterBumpy", "FilterBumpyDlg", 308, 543, "ﾌｨﾙﾀ 石膏風", 3520, 12, 0},
    {34938, kPicture, "ｶﾞﾗｽ風(&G)...", "CFilterGlass", "FilterGlassDlg", 304, 544, "ﾌｨﾙﾀ ｶﾞﾗｽ風", 3480, 24, 0},
    {34940, kArt, "万華鏡(&K)...", "CFilterKaleidoscope", "FilterKaleidoscopeDlg", 303, 538, "ﾌｨﾙﾀ 万華鏡", 3600, 16, 0},
    {34941, kPhoto, "照明効果(&L)...", "CFilterLighting", "FilterLightingDlg", 300, 527, "ﾌｨﾙﾀ 照明効果", 3430, kVar, 0},
    {34942, kArt, "ﾗｲﾝｸﾞﾗﾃﾞｰｼｮﾝ(&G)...", "CFilterLineGradation", "FilterLineGradationDlg", 309, 539,
     "ﾌｨﾙﾀ ﾗｲﾝｸﾞﾗﾃﾞｰｼｮﾝ", 3530, 12, 0},
    {34943, kOther, "迷路(&Z)...", "CFilterMaze", "FilterMazeDlg", 310, 566, "ﾌｨﾙﾀ 迷路", 3540, 32, kBoth},
    {34944, kArt, "ｷﾞｻﾞｷﾞｻﾞ(&Z)...", "CFilterNotch", "FilterNotchDlg", 311, 536, "ﾌｨﾙﾀ ｷﾞｻﾞｷﾞｻﾞ", 3550, 20, 0},
    {34945, kPicture, "ちぎり絵風(&C)...", "CFilterPileup", "FilterPileupDlg", 306, 545, "ﾌｨﾙﾀ ちぎり絵風", 3500, 24,
     kBoth},
    {34946, kArt, "揺らぎ(&Y)...", "CFilterShake", "FilterShakeDlg", 305, 537, "ﾌｨﾙﾀ 揺らぎ", 3495, 12, 0},
    {34947, kArt, "絵を敷き詰める(&F)...", "CFilterSpread", "FilterSpreadDlg", 312, 540, "ﾌｨﾙﾀ 絵を敷き詰める", 3560,
     12, 0},
    {34948, kPicture, "ｽﾃﾝﾄﾞｸﾞﾗｽ風(&S)...", "CFilterStainedGlass", "FilterStainedGlassDlg", 302, 546,
     "ﾌｨﾙﾀ ｽﾃﾝﾄﾞｸﾞﾗｽ風", 3470, 16, 0},
    {34949, kOther, "裸眼立体視(&V)...", "CFilterStereoview", "FilterStereoviewDlg", 301, 565, "ﾌｨﾙﾀ 裸眼立体視", 3460,
     kVar, 0},
    {34950, kPicture, "版画風(&W)...", "CFilterWoodcut", "FilterWoodcutDlg", 307, 542, "ﾌｨﾙﾀ 版画風", 3510, 24, kBoth},
};

} // namespace

// The span views the static table, so it stays valid for the whole run and nothing is copied.
std::span<const FilterCommandRow> filterCommandRows() { return kRows; }

// Searches the commandId column; 34938, for instance, selects the glass row.
const FilterCommandRow* filterCommandRowById(int commandId)
{
    return rowWhere(kRows, &FilterCommandRow::commandId, commandId);
}

// The same search over the macroKind column, where 544 selects that same glass row.
const FilterCommandRow* filterCommandRowByMacroKind(int macroKind)
{
    return rowWhere(kRows, &FilterCommandRow::macroKind, macroKind);
}

} // namespace QV
