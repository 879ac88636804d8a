#pragma once
// CArchive: a buffered byte stream over a CFile, for loading or storing.
// Numbers are written little-endian with fixed widths. Read answers the
// bytes delivered (short at the end); the typed extractors raise
// CArchiveException(endOfFile) on a short read. Write failures surface as
// the file's CFileException.
#include "framework/File.h"

#include <cstdint>
#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufferSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    void Flush();
    // Flushes (storing) and detaches from the file; the file stays open.
    void Close();
    // Detaches without flushing or throwing.
    void Abort();

    CArchive& operator<<(uint8_t v);
    CArchive& operator<<(int8_t v) { return *this << uint8_t(v); }
    CArchive& operator<<(char v) { return *this << uint8_t(v); }
    CArchive& operator<<(uint16_t v);
    CArchive& operator<<(int16_t v) { return *this << uint16_t(v); }
    CArchive& operator<<(uint32_t v);
    CArchive& operator<<(int32_t v) { return *this << uint32_t(v); }
    CArchive& operator<<(unsigned long v);
    CArchive& operator<<(long v);
    CArchive& operator<<(uint64_t v);
    CArchive& operator<<(int64_t v) { return *this << uint64_t(v); }
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& s);

    CArchive& operator>>(uint8_t& v);
    CArchive& operator>>(int8_t& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(uint16_t& v);
    CArchive& operator>>(int16_t& v);
    CArchive& operator>>(uint32_t& v);
    CArchive& operator>>(int32_t& v);
    CArchive& operator>>(unsigned long& v);
    CArchive& operator>>(long& v);
    CArchive& operator>>(uint64_t& v);
    CArchive& operator>>(int64_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& s);

    CDocument* m_pDocument = nullptr;

private:
    void ReadExact(void* buffer, UINT count);
    void FillBuffer();

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<uint8_t> m_buf;
    size_t m_pos = 0;   // next byte to read, or bytes pending to write
    size_t m_end = 0;   // bytes held (loading)
    bool m_eof = false;
};
