#include "ui/color/adjust/FtcFile.h"

#include <cstdio>

#include "engine/tiles/ARCBase.h"
#include "ui/common/FileReplace.h"

namespace QV {

static_assert(6 + kToneCurveSharedSize == kFtcFileSize);

std::vector<uint8_t> encodeFtc(const ToneCurveParam& p)
{
    std::vector<uint8_t> out(kFtcFileSize);
    storeLE16(out.data(), 1);
    storeLE32(out.data() + 2, static_cast<uint32_t>(p.mode));
    encodeSharedFields(p, out.data() + 6);
    return out;
}

FtcRead decodeFtc(const uint8_t* data, size_t size, ToneCurveParam& into)
{
    if (!data || size < 2)
        return FtcRead::Short;
    // The file has no signature: another version is named only when the
    // rest reads as a tone-curve file, so that any other file is just one
    // that cannot be read.
    const bool versionOne = loadLE16(data) == 1;
    if (size < static_cast<size_t>(kFtcFileSize))
        return versionOne ? FtcRead::Short : FtcRead::Invalid;
    ToneCurveParam p = into;
    p.resetKeepingHistograms();
    p.channel = into.channel;
    p.preview = into.preview;
    p.mode = static_cast<int32_t>(loadLE32(data + 2));
    decodeSharedFields(data + 6, p);
    if (!p.valid())
        return FtcRead::Invalid;
    if (!versionOne)
        return FtcRead::WrongVersion;
    into = p;
    return FtcRead::Ok;
}

FtcRead loadFtcFile(const std::string& path, ToneCurveParam& into)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return FtcRead::Unreadable;
    // One byte more than a file needs is enough to read it whole.
    uint8_t buffer[kFtcFileSize + 1];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    return decodeFtc(buffer, n, into);
}

bool saveFtcFile(const std::string& path, const ToneCurveParam& p)
{
    if (path.empty())
        return false;
    const std::vector<uint8_t> bytes = encodeFtc(p);
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || !books::replaceFileWith(temp, path)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace QV
