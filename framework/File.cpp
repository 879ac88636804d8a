/*
 * Wraps a Win32 file handle and turns failed calls into CFileException with a cause, the system's
 * error code and the path. Open maps the flag groups to CreateFileA arguments and sets m_hFile,
 * which the other methods then work on. INVALID_HANDLE_VALUE in that field means closed. Close
 * reports a failure by throwing, while Abort, which the destructor uses, does not.
 */
#include "framework/File.h"
#include "framework/TestSeams.h"

CFile::CFile(const char* path, UINT flags)
{
    CFileException e;
    // A constructor cannot answer false, so the reason that Open leaves in e is thrown instead.
    if (!Open(path, flags, &e))
        throw e;
}

CFile::~CFile()
{
    // A handle passed in through the HANDLE constructor stays open, since m_bCloseOnDelete is
    // false for it. Abort serves here because a destructor must not throw.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete)
        Abort();
}

bool CFile::Open(const char* path, UINT flags, CFileException* error)
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        Abort();
    m_bCloseOnDelete = true;
    m_strFileName = path ? path : "";
    DWORD access = 0;
    // The access mode is a value in the low two bits, not two flags, so 3 matches no mode and
    // fails before a file is touched.
    switch (flags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default:
        if (error)
            *error = CFileException(CFileException::genericException, 0, path);
        return false;
    }
    DWORD share = 0;
    switch (flags & 0x70) {
    case shareCompat: case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    }
    DWORD create = OPEN_EXISTING;
    // modeNoTruncate counts only together with modeCreate: both give OPEN_ALWAYS, which keeps an
    // existing file's contents, while modeCreate alone empties it.
    if (flags & modeCreate)
        create = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, (flags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = CreateFileA(m_strFileName, access, share, &sa, create, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // The error code is read first, before another call can replace it.
        DWORD os = GetLastError();
        if (error)
            *error = CFileException(CFileException::CauseFromOsError(os), os, path);
        return false;
    }
    m_hFile = h;
    return true;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, count, &got, nullptr)) {
        DWORD os = GetLastError();
        // The end of the file is no error: the caller sees a count of 0.
        if (os == ERROR_HANDLE_EOF)
            return 0;
        fw::ThrowFileError(CFileException::CauseFromOsError(os), os, m_strFileName);
    }
    return got;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    DWORD put = 0;
    if (!WriteFile(m_hFile, buffer, count, &put, nullptr)) {
        DWORD os = GetLastError();
        fw::ThrowFileError(CFileException::CauseFromOsError(os), os, m_strFileName);
    }
    // A write that succeeds but stores fewer bytes is reported as a full disk.
    if (put != count)
        fw::ThrowFileError(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

uint64_t CFile::Seek(int64_t offset, UINT from)
{
    LARGE_INTEGER d, pos;
    d.QuadPart = offset;
    DWORD method = from == begin ? FILE_BEGIN : (from == current ? FILE_CURRENT : FILE_END);
    if (!SetFilePointerEx(m_hFile, d, &pos, method)) {
        DWORD os = GetLastError();
        fw::ThrowFileError(CFileException::badSeek, os, m_strFileName);
    }
    return uint64_t(pos.QuadPart);
}

uint64_t CFile::GetPosition() const
{
    LARGE_INTEGER d{}, pos{};
    if (!SetFilePointerEx(m_hFile, d, &pos, FILE_CURRENT))
        fw::ThrowFileError(CFileException::badSeek, GetLastError(), m_strFileName);
    return uint64_t(pos.QuadPart);
}

uint64_t CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_hFile, &size))
        fw::ThrowFileError(CFileException::invalidFile, GetLastError(), m_strFileName);
    return uint64_t(size.QuadPart);
}

void CFile::SetLength(uint64_t length)
{
    // SetEndOfFile works at the file pointer, so the pointer moves first and stays at the new end.
    Seek(int64_t(length), begin);
    if (!SetEndOfFile(m_hFile))
        fw::ThrowFileError(CFileException::CauseFromOsError(GetLastError()), GetLastError(), m_strFileName);
}

void CFile::Flush()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    if (fw::detail::g_fileStepHook && !fw::detail::g_fileStepHook("flush"))
        fw::ThrowFileError(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
    if (!FlushFileBuffers(m_hFile))
        fw::ThrowFileError(CFileException::CauseFromOsError(GetLastError()), GetLastError(), m_strFileName);
}

void CFile::Close()
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    HANDLE h = m_hFile;
    // The field is cleared before CloseHandle, so a throw leaves the object closed and the
    // destructor does not close the handle again.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h))
        fw::ThrowFileError(CFileException::CauseFromOsError(GetLastError()), GetLastError(), m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

void CFile::Rename(const char* oldName, const char* newName)
{
    if (!MoveFileA(oldName, newName))
        fw::ThrowFileError(CFileException::CauseFromOsError(GetLastError()), GetLastError(), oldName);
}

void CFile::Remove(const char* name)
{
    if (!DeleteFileA(name))
        fw::ThrowFileError(CFileException::CauseFromOsError(GetLastError()), GetLastError(), name);
}
