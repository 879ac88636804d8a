/*
 * Builds the framework's exceptions and turns them into text for the user. Constructors copy the
 * file name into a buffer inside the object, so a thrown copy needs no outside memory.
 * GetErrorMessage picks a sentence by the stored cause, and the helpers put the file name above it
 * and fit the result to the caller's buffer.
 */
#include "framework/Except.h"

#include "framework/String.h"

#include <cstdio>
#include <cstring>

namespace {
void CopyName(char* dst, const char* src)
{
    // The name, cut to fit, and zeros to the end of the buffer.
    const size_t n = src ? strnlen(src, MAX_PATH - 1) : 0;
    // A null or empty source gives n = 0 and skips memcpy, which must not get a null pointer.
    if (n > 0)
        std::memcpy(dst, src, n);
    // At most 259 of the 260 bytes hold the name, so a zero ends it even when a 300-byte path is
    // cut.
    std::memset(dst + n, 0, MAX_PATH - n);
}

bool PutText(char* buffer, UINT max, const char* text)
{
    if (!buffer || max == 0)
        return false;
    size_t n = std::strlen(text);
    // With max 8 and 20 bytes of text, n becomes 7, which keeps one byte for the terminator.
    if (n >= max)
        n = max - 1;
    // Do not split a double-byte character at the cut.
    n = fw::DbcsSafeCut(text, n);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return true;
}

// The file's name, when there is one, on the line above what happened.
bool PutFileText(char* buffer, UINT max, const char* fileName, const char* what)
{
    // A 259-byte name and the newline leave 128 bytes for the sentence and its terminator.
    char text[MAX_PATH + 128];
    if (fileName[0])
        std::snprintf(text, sizeof text, "%s\n%s", fileName, what);
    else
        std::snprintf(text, sizeof text, "%s", what);
    return PutText(buffer, max, text);
}
} // namespace

bool CException::GetErrorMessage(char* buffer, UINT max) const
{
    if (buffer && max)
        buffer[0] = '\0';
    return false;
}

CFileException::CFileException(int cause, DWORD osError, const char* fileName)
    : m_cause(cause), m_lOsError(osError)
{
    CopyName(m_strFileName, fileName);
}

int CFileException::CauseFromOsError(DWORD e)
{
    switch (e) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK: case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    // Codes without a case merge into one cause here, so the exception carries the system's code
    // beside it.
    default: return genericException;
    }
}

bool CFileException::GetErrorMessage(char* buffer, UINT max) const
{
    const char* what = "ファイルの操作中にエラーが発生しました。";
    switch (m_cause) {
    case fileNotFound: what = "ファイルが見つかりません。"; break;
    case badPath: what = "パスが正しくありません。"; break;
    case accessDenied: what = "ファイルにアクセスできません。"; break;
    case sharingViolation: case lockViolation: what = "ファイルは他のプログラムで使用中です。"; break;
    case diskFull: what = "ディスクの空き容量が足りません。"; break;
    case endOfFile: what = "ファイルの終わりを越えて読み込もうとしました。"; break;
    // Causes without a sentence of their own, such as badSeek, keep the general one.
    default: break;
    }
    return PutFileText(buffer, max, m_strFileName, what);
}

CArchiveException::CArchiveException(int cause, const char* fileName) : m_cause(cause)
{
    CopyName(m_strFileName, fileName);
}

bool CArchiveException::GetErrorMessage(char* buffer, UINT max) const
{
    // This endOfFile is the archive's own value 3, not the 14 of CFileException.
    const char* what = m_cause == endOfFile ? "ファイルの終わりを越えて読み込もうとしました。"
                                            : "ファイルの形式が正しくありません。";
    return PutFileText(buffer, max, m_strFileName, what);
}

namespace fw {
void ThrowResourceError() { throw ResourceError(); }
void ThrowFileError(int cause, DWORD osError, const char* fileName)
{
    throw CFileException(cause, osError, fileName);
}
void ThrowArchiveError(int cause, const char* fileName) { throw CArchiveException(cause, fileName); }
} // namespace fw
