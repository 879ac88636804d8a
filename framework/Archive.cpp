/*
 * Moves bytes between a CFile and typed values through one buffer that serves a single direction
 * per archive. When loading, m_pos and m_end bound the unread bytes and FillBuffer replaces them
 * once the two meet; when storing, m_pos counts the bytes waiting for Flush. The numeric operators
 * use fixed-width little-endian bytes and pass through Write or ReadExact, and the signed,
 * floating and text operators build on them. Close a storing archive before it is destroyed,
 * because a write failure in the destructor is swallowed.
 */
#include "framework/Archive.h"

#include <algorithm>
#include <cstring>

// The long operators write sizeof(long) bytes, so another width would change the stored format.
static_assert(sizeof(long) == 4, "the Windows data model stores long in 4 bytes");

// The floor of 512 is applied before the cast, so a negative size cannot become a huge size_t.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode), m_buf(size_t(std::max(bufferSize, 512)))
{
}

CArchive::~CArchive()
{
    if (m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report; Close() is the checked path.
        }
    }
}

void CArchive::FillBuffer()
{
    m_pos = 0;
    m_end = 0;
    // End of file is sticky: with m_pos and m_end both 0, Read sees that nothing arrived and
    // stops.
    if (m_eof || !m_pFile)
        return;
    UINT got = m_pFile->Read(m_buf.data(), UINT(m_buf.size()));
    m_end = got;
    if (got == 0)
        m_eof = true;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    if (!IsLoading())
        fw::ThrowArchiveError(CArchiveException::writeOnly, m_pFile ? m_pFile->GetFilePath().c_str() : nullptr);
    auto* out = static_cast<uint8_t*>(buffer);
    UINT done = 0;
    while (done < count) {
        // Buffered bytes drain first, so a direct read cannot overtake them. With a 512-byte
        // buffer holding 100, a request for 1000 copies 100 and then asks the file for 900.
        if (m_pos == m_end) {
            // Large reads go straight to the file.
            if (count - done >= m_buf.size() && !m_eof && m_pFile) {
                UINT got = m_pFile->Read(out + done, count - done);
                if (got == 0) {
                    m_eof = true;
                    break;
                }
                done += got;
                continue;
            }
            FillBuffer();
            if (m_end == 0)
                break;
        }
        size_t n = std::min<size_t>(count - done, m_end - m_pos);
        std::memcpy(out + done, m_buf.data() + m_pos, n);
        m_pos += n;
        done += UINT(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring())
        fw::ThrowArchiveError(CArchiveException::readOnly, m_pFile ? m_pFile->GetFilePath().c_str() : nullptr);
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        if (m_pos == m_buf.size())
            Flush();
        // Going direct needs an empty buffer, or bytes would land out of order. With 4000 of 4096
        // bytes pending, a write of 5000 copies 96, flushes, then sends 4904 directly.
        if (m_pos == 0 && count >= m_buf.size()) {
            m_pFile->Write(in, count);
            return;
        }
        size_t n = std::min<size_t>(count, m_buf.size() - m_pos);
        std::memcpy(m_buf.data() + m_pos, in, n);
        m_pos += n;
        in += n;
        count -= UINT(n);
    }
}

void CArchive::Flush()
{
    if (IsStoring() && m_pFile && m_pos > 0) {
        size_t n = m_pos;
        // Reset before the write: if it throws, the destructor's Flush finds nothing pending and
        // does not write the bytes twice.
        m_pos = 0;
        m_pFile->Write(m_buf.data(), UINT(n));
    }
}

void CArchive::Close()
{
    if (m_pFile && IsStoring())
        Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pos = 0;
    m_pFile = nullptr;
}

// On a short read the bytes that did arrive stay consumed.
void CArchive::ReadExact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        fw::ThrowArchiveError(CArchiveException::endOfFile, m_pFile ? m_pFile->GetFilePath().c_str() : nullptr);
}

namespace {
template <class U>
void PutLE(uint8_t* p, U v)
{
    for (size_t i = 0; i < sizeof(U); ++i)
        p[i] = uint8_t(uint64_t(v) >> (8 * i));
}
// Widening to 64 bits before the shift keeps the upper bytes of a uint64_t.
template <class U>
U GetLE(const uint8_t* p)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return U(v);
}
} // namespace

// The extractor assigns v after ReadExact returns, so a short read leaves the caller's value
// unchanged.
#define FW_ARCHIVE_UINT(T)                          \
    CArchive& CArchive::operator<<(T v)             \
    {                                               \
        uint8_t b[sizeof(T)];                       \
        PutLE(b, v);                                \
        Write(b, sizeof b);                         \
        return *this;                               \
    }                                               \
    CArchive& CArchive::operator>>(T& v)            \
    {                                               \
        uint8_t b[sizeof(T)];                       \
        ReadExact(b, sizeof b);                     \
        v = GetLE<T>(b);                            \
        return *this;                               \
    }
FW_ARCHIVE_UINT(uint8_t)
FW_ARCHIVE_UINT(uint16_t)
FW_ARCHIVE_UINT(uint32_t)
FW_ARCHIVE_UINT(unsigned long)
FW_ARCHIVE_UINT(uint64_t)
#undef FW_ARCHIVE_UINT

CArchive& CArchive::operator<<(long v) { return *this << (unsigned long)v; }
CArchive& CArchive::operator>>(int8_t& v) { uint8_t u; *this >> u; v = int8_t(u); return *this; }
CArchive& CArchive::operator>>(char& v) { uint8_t u; *this >> u; v = char(u); return *this; }
CArchive& CArchive::operator>>(int16_t& v) { uint16_t u; *this >> u; v = int16_t(u); return *this; }
CArchive& CArchive::operator>>(int32_t& v) { uint32_t u; *this >> u; v = int32_t(u); return *this; }
CArchive& CArchive::operator>>(long& v) { unsigned long u; *this >> u; v = long(u); return *this; }
CArchive& CArchive::operator>>(int64_t& v) { uint64_t u; *this >> u; v = int64_t(u); return *this; }

CArchive& CArchive::operator<<(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return *this << u;
}
CArchive& CArchive::operator<<(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    return *this << u;
}
CArchive& CArchive::operator>>(float& v)
{
    uint32_t u;
    *this >> u;
    std::memcpy(&v, &u, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& v)
{
    uint64_t u;
    *this >> u;
    std::memcpy(&v, &u, 8);
    return *this;
}

// Text: the length in 1 byte below 255, else 0xFF and 2 bytes below 0xFFFF,
// else 0xFF 0xFFFF and 4 bytes; then the bytes.
CArchive& CArchive::operator<<(const CString& s)
{
    // The bounds are strict because 0xFF and 0xFFFF are markers: length 254 is stored as FE, but
    // 255 as FF FF 00.
    size_t n = s.str().size();
    if (n < 0xFF) {
        *this << uint8_t(n);
    } else if (n < 0xFFFF) {
        *this << uint8_t(0xFF) << uint16_t(n);
    } else {
        if (n > 0xFFFFFFFEu)
            fw::ThrowArchiveError(CArchiveException::genericException, nullptr);
        *this << uint8_t(0xFF) << uint16_t(0xFFFF) << uint32_t(n);
    }
    Write(s.c_str(), UINT(n));
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    uint8_t b;
    *this >> b;
    uint32_t n = b;
    if (b == 0xFF) {
        uint16_t w;
        *this >> w;
        n = w;
        if (w == 0xFFFF)
            *this >> n;
    }
    // Grow as the bytes arrive, so a corrupt length cannot ask for gigabytes.
    std::string text;
    // A length of 10000 arrives as 4096, 4096 and 1808 bytes; s is assigned after the last one, so
    // a short read leaves it as it was.
    char chunk[4096];
    while (n > 0) {
        UINT want = UINT(std::min<uint32_t>(n, sizeof chunk));
        ReadExact(chunk, want);
        text.append(chunk, want);
        n -= want;
    }
    s = CString(std::move(text));
    return *this;
}
