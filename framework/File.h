#pragma once
// CFile: a Win32 file handle. Reads answer the bytes delivered; a failed
// write, seek or open (in the throwing forms) raises CFileException.
#include "framework/Except.h"
#include "framework/String.h"

#include <windows.h>

#include <cstdint>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000, modeWrite = 0x0001, modeReadWrite = 0x0002,
        shareCompat = 0x0000, shareExclusive = 0x0010, shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030, shareDenyNone = 0x0040,
        modeNoInherit = 0x0080, modeCreate = 0x1000, modeNoTruncate = 0x2000,
        typeText = 0x4000, typeBinary = 0x8000
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    explicit CFile(HANDLE handle) : m_hFile(handle), m_bCloseOnDelete(false) {}
    // Throws CFileException when the file cannot be opened.
    CFile(const char* path, UINT flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False, with the cause in *error when given, on failure.
    virtual bool Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual uint64_t Seek(int64_t offset, UINT from);
    uint64_t SeekToBegin() { return Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetPosition() const;
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t length);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    const CString& GetFilePath() const { return m_strFileName; }
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    static void Rename(const char* oldName, const char* newName);
    static void Remove(const char* name);

    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    bool m_bCloseOnDelete = true;
    CString m_strFileName;
};
