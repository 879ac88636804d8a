/*
 * Reads and keeps the picture a stereogram needs, and registers the pattern commands.
 * TextureReady, ApplyParam and Execute all go through patternOf, so after one good read they share
 * the same picture while the file is unchanged.
 */
#include "filters/dialogs/commands/PatternCommands.h"

#include <windows.h>

#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "framework/CmdTarget.h"

namespace {

StereoPatternReader& patternReader()
{
    static StereoPatternReader reader;
    return reader;
}

} // namespace

void setStereoPatternReader(StereoPatternReader reader) { patternReader() = std::move(reader); }

CFilterStereoview::FileStamp CFilterStereoview::stampOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileStamp s;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return s;
    s.known = true;
    // The two 32-bit halves are joined: a high part of 1 and a low part of 1073741824 make
    // 5368709120 bytes.
    s.size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    s.written = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return s;
}

std::shared_ptr<const QV::StereoPattern> CFilterStereoview::patternOf(const QV::FilterStereoviewParam& r)
{
    if (!r.name || r.name->empty())
        return nullptr;
    // Byte for byte: folding letter case would fold trail bytes too. A file
    // replaced under the same name is read again.
    const FileStamp stamp = stampOf(*r.name);
    if (pattern_ && name_ == r.name && stamp_ == stamp)
        return pattern_;
    // Dropped before the read, so a failure leaves no picture rather than the one of another file.
    pattern_.reset();
    name_.reset();
    if (!patternReader())
        return nullptr;
    std::shared_ptr<const QV::StereoPattern> read;
    {
        CWaitCursor wait;
        ++reads_;
        read = patternReader()(*r.name);
    }
    // A failed read is tried again next time: the file may have been mended.
    if (read && !read->empty()) {
        pattern_ = read;
        name_ = r.name;
        stamp_ = stamp;
    }
    return pattern_;
}

bool CFilterStereoview::TextureReady() { return patternOf(current()) != nullptr; }

void CFilterStereoview::ApplyParam(const QV::FilterStereoviewParam* r)
{
    if (!r || r->tag != FilterStereoviewDlg::recordTag()) {
        Run(nullptr);
        return;
    }
    std::shared_ptr<const QV::StereoPattern> pattern;
    // Other texture values use no picture file, and the factory gets a null pattern.
    if (r->texture == 1)
        pattern = patternOf(*r);
    Run(QV::SolidsGlassEngineFactory::engineFor(r, std::move(pattern)));
}

void CFilterStereoview::Execute()
{
    // Checked before ApplyParam, which would pass a null pattern on to the factory. When the
    // picture is there, ApplyParam's own request is answered from the kept one.
    if (current().texture == 1 && !patternOf(current())) {
        Run(nullptr);
        finished.store(1, std::memory_order_release);
        renderEnd.store(RenderFailed, std::memory_order_release);
        renderError.store(0, std::memory_order_release);
        return;
    }
    ApplyParam(&current());
}

void registerPatternCommands()
{
    registerFilterCommandsOf<CFilterMaze, CFilterNotch, CFilterPileup, CFilterSpread, CFilterStereoview>();
}
