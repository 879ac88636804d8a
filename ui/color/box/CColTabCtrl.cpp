#include "ui/color/box/CColTabCtrl.h"

const char* CColTabCtrl::TipOfTab(int index)
{
    static const char* const kTips[] = {"ｻﾝﾌﾟﾙ", "ﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞﾋﾟｯｶｰ", "ｸﾞﾗﾃﾞｰｼｮﾝ", "ﾃｸｽﾁｬ"};
    return index >= 1 && index <= 4 ? kTips[index] : kTips[0];
}
