// The one table of the Aids' display names.
#include "engine/tools/Aid.h"

namespace QV {

// Looks up the text that the Aid classes return from displayName(). Each result is a string
// literal, so the pointer stays valid for the whole run and a caller must neither free nor change
// it.
const char* aidDisplayName(AidName name)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a value added to AidName without a case here.
    switch (name) {
    case AidName::Resize: return "拡大縮小";
    case AidName::Rotate: return "自由回転";
    case AidName::Transform: return "自由変形";
    case AidName::Slant: return "平行四辺形";
    case AidName::Trapezoid: return "台形";
    case AidName::ModifyRev: return "鏡像反転";
    case AidName::ModifyRot90: return "90度単位回転";
    case AidName::ModifyRot: return "回転";
    // Serves both the arrow-key nudge and the pointer drag, which inherit displayName() from
    // AidMoveBase.
    case AidName::Move: return "移動";
    case AidName::SetFloat: return "フロートセット";
    case AidName::RemoveMatte: return "Mat除去";
    case AidName::SelectionToFloat: return "選択領域のフロート化";
    case AidName::SelectionToFloatAsView: return "選択領域の串刺しフロート化";
    case AidName::SelectionFromFloat: return "フロートの選択領域化";
    case AidName::SelectionOff: return "選択領域解除";
    case AidName::SelectionRev: return "選択領域反転";
    case AidName::SelectionOutFocus: return "選択領域ぼかし";
    case AidName::SelectionAll: return "全て選択";
    case AidName::SelectionExtend: return "選択領域拡張・縮小";
    case AidName::SelectionBorder: return "選択領域境界線";
    case AidName::SelectionBorderFill: return "境界線を書く";
    case AidName::SelectionFlood: return "選択領域拡張";
    case AidName::SelectionNearColor: return "近似色選択";
    // Shared by the colour-range and the brightness-band selection, through their common base
    // AidSelectionColorBase.
    case AidName::SelectionColor: return "色域選択";
    case AidName::SelectionSwap: return "選択領域置き換え";
    case AidName::TreeAdd: return "Tree追加";
    case AidName::TreeIns: return "Tree挿入";
    case AidName::TreeDel: return "Tree削除";
    case AidName::TreeMoveSingle: return "Tree移動";
    case AidName::DocRot90: return "ドキュメント90度回転";
    case AidName::DocRev: return "ドキュメント鏡像反転";
    case AidName::DocScale: return "ドキュメント拡大縮小";
    case AidName::DocSize: return "ドキュメントｻｲｽﾞ変更";
    case AidName::Grad: return "グラデーション";
    case AidName::CalcROP: return "calcROP";
    case AidName::EditCut: return "切り取り";
    case AidName::EditCopy: return "コピー";
    case AidName::EditClear: return "削除";
    case AidName::EditDup: return "複製";
    case AidName::EditPaste: return "貼り付け";
    case AidName::Fill: return "塗りつぶし";
    }
    // Reached by a value that has no case above, so a caller has to be ready for null.
    return nullptr;
}

} // namespace QV
