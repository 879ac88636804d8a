// The framework's own texts, used when the program's string table lacks them
// (programs link none of the framework's resources).
#include "framework/App.h"

namespace fw {
namespace {
struct Text {
    UINT id;
    const char* text;
};
const Text kTexts[] = {
    {IDS_IDLEMESSAGE, "レディ"},
    {IDS_PRINT_FAILED, "印刷を開始できませんでした。"},
    {IDS_COMMAND_FAILED, "ｺﾏﾝﾄﾞの実行に失敗しました。"},
    {IDS_PREVIEW_PAGE, "ﾍﾟｰｼﾞ %u"},
    {IDS_PREVIEW_PAGES, "ﾍﾟｰｼﾞ %u - %u"},
};
} // namespace

bool LoadFrameworkString(UINT id, CString& out)
{
    if (out.LoadString(id))
        return true;
    for (const Text& t : kTexts) {
        if (t.id == id) {
            out = t.text;
            return true;
        }
    }
    return false;
}
} // namespace fw
