// Path buffers, file lists and the double-zero string functions on
// arbitrary bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Split the input at its first 0x01: a path part and a list part.
    const uint8_t* cut = static_cast<const uint8_t*>(std::memchr(data, 1, size));
    size_t n1 = cut ? size_t(cut - data) : size;
    std::string a(reinterpret_cast<const char*>(data), n1);
    std::string b = cut ? std::string(reinterpret_cast<const char*>(cut + 1), size - n1 - 1) : std::string();
    a = a.c_str();   // up to the first zero

    PathBuf p(a.c_str());
    (void)p.ext();
    p.setExt("bmp");
    (void)p.ext();
    PathBuf j(a.c_str(), b.c_str());
    (void)j.ext();

    // A list that is double-zero terminated after the input's bytes.
    std::vector<char> list(b.begin(), b.end());
    list.push_back(0);
    list.push_back(0);
    (void)_tcszzlen(list.data());
    int num = _tcszznum(list.data());
    for (int i = -1; i <= num + 1; ++i)
        (void)_tcszzpos(list.data(), i);
    (void)_tcszzstr(list.data(), a.c_str());
    (void)_tcsistr(b.c_str(), a.c_str());
    (void)_tcsistr(a.c_str(), b.c_str());
    std::vector<char> dst(list.size() * 2 + 2, 0);
    _tcszzcpy(dst.data(), list.data());
    _tcszzcat(dst.data(), list.data());
    char comma[16];
    int v = 0;
    std::memcpy(&v, data, size < 4 ? size : 4);
    _tcscomma(v, comma);

    // A file list exactly as large as the bytes, not terminated.
    ImageLIB::FileBuf fb(int32_t(b.size()) + 1);
    std::memcpy(fb.list(), b.data(), b.size());
    fb.list()[b.size()] = data[0 % (size ? size : 1)] & 1 ? 'x' : 0;
    int count = fb();
    for (int i = -1; i <= count + 1; ++i)
        (void)fb[i];
    return 0;
}
