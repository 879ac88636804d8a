/*
 * Serves the program's loads, saves and file dialogs, each through an ImageFile list that is built
 * from the caller's formats and lives for that one call. Failures leave asLibErr as ImageLIB::Err,
 * while the header-only load turns them into 0. VUZ32EDA compares the caller's version number with
 * the library's own.
 */
#include "imagelib/core/ImageLIB.h"

#include <cstdio>
#include <new>

#include "imagelib/core/ImageFile.h"
#include "imagelib/core/Pages.h"
#include "imagelib/core/host.h"

const Rect ImageLIB::MaxRect{0, 0, 2147483647, 2147483647};
const Rect ImageLIB::MinRect{0, 0, 0, 0};

namespace {
ImageLIB gImageLIB;   // the library's own instance
}

ImageLIB::ImageLIB() = default;
ImageLIB::~ImageLIB() = default;

namespace {
// Building the list allocates; its failures leave as ImageLIB::Err too.
template <class F>
int asLibErr(F&& f)
{
    try {
        return f();
    } catch (const ImageLIB::Err&) {
        // Err is itself an iXERR, so this clause must come first: it keeps the message, where the
        // next one rebuilds the error from its code alone.
        throw;
    } catch (const iXERR& x) {
        throw ImageLIB::Err(x.xerr());
    } catch (const std::bad_alloc&) {
        throw ImageLIB::Err(kErrMemory);
    }
}
} // namespace

int ImageLIB::load(const char* name, iPIXIO& sink, const FileIO& formats, int useBuiltins)
{
    asLibErr([&] {
        ImageFile list(0, formats, &useBuiltins, 0);
        return list.loadInto(name, sink);
    });
    // Reached only when the load did not throw; the list is already destroyed, as it lives inside
    // the lambda.
    tarv::host().pumpMessages(19);
    return 1;
}

int ImageLIB::load(const char* name, ImgFileInfo_t& info, const FileIO& formats, int useBuiltins)
{
    // The list is built inside the try too, so a failure while building it also ends as 0.
    try {
        ImageFile list(0, formats, &useBuiltins, 0);
        return list.readInfo(name, info);
    } catch (...) {
        return 0;
    }
}

int ImageLIB::load(const char*, DIBmp&, const FileIO& formats, int useBuiltins)
{
    ImageFile list(0, formats, &useBuiltins, 0);
    return 0;
}

int ImageLIB::save(const char* name, iPIXIO& source, const FileIO& formats, int useBuiltins)
{
    return asLibErr([&] {
        ImageFile list(1, formats, &useBuiltins, 0);
        return list.saveFrom(name, source);
    });
}

int ImageLIB::save(const char*, DIBmp&, const FileIO& formats, int useBuiltins)
{
    ImageFile list(1, formats, &useBuiltins, 0);
    return 0;
}

int ImageLIB::openDlg(void* owner, const FileDlg& request, FileBuf& files, const FileIO& formats, int useBuiltins)
{
    return asLibErr([&] {
        // The leading 0 here and in runFileDialog means open, where saveDlg passes 1; the trailing
        // 1 marks a dialog's list, where load and save pass 0.
        ImageFile list(0, formats, &useBuiltins, 1);
        return tarv::runFileDialog(0, owner, request, files, list);
    });
}

int ImageLIB::saveDlg(void* owner, const FileDlg& request, FileBuf& files, const FileIO& formats, int useBuiltins)
{
    return asLibErr([&] {
        ImageFile list(1, formats, &useBuiltins, 1);
        return tarv::runFileDialog(1, owner, request, files, list);
    });
}

int ImageLIB::rotate(int, int, double, Rect, Rect) { return 0; }
int ImageLIB::affine(int, int, Point*, Rect, Rect) { return 0; }
int ImageLIB::resize(int, int, Rect, Rect) { return 0; }

bool VUZ32EDA::Init(int version)
{
    const char* path = tarv::host().modulePath();
    // Only an exact match passes: with kVersion 53, both 52 and 54 bring up the message.
    if (version == kVersion)
        return true;
    char text[700];
    std::snprintf(text, sizeof text,
                  "実行ファイルと ＤＬＬ ( %s ) のバージョンが一致していません。\n%s の起動を中止します。\n",
                  path ? path : "", "Tarve-lin");
    tarv::host().messageBox(text, "Tarve-lin", tarv::kIconStop);
    return false;
}

bool VUZ32EDA::Exit() { return true; }
