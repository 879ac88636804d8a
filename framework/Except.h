#pragma once
// Framework exceptions. They are thrown by value and caught by reference;
// every one derives from CException so a caller can catch them all at once.
#include <windows.h>

#include <exception>

class CString;

class CException : public std::exception {
public:
    CException() = default;
    ~CException() override = default;
    const char* what() const noexcept override { return "CException"; }
    // Text for the user in CP932; false when there is none.
    virtual bool GetErrorMessage(char* buffer, UINT max) const;
};

// A user-visible failure already reported to the user (data exchange).
class CUserException : public CException {
public:
    const char* what() const noexcept override { return "CUserException"; }
};

class CMemoryException : public CException {
public:
    const char* what() const noexcept override { return "CMemoryException"; }
};

class CNotSupportedException : public CException {
public:
    const char* what() const noexcept override { return "CNotSupportedException"; }
};

class CFileException : public CException {
public:
    enum Cause {
        none = 0, genericException, fileNotFound, badPath, tooManyOpenFiles,
        accessDenied, invalidFile, removeCurrentDir, directoryFull, badSeek,
        hardIO, sharingViolation, lockViolation, diskFull, endOfFile
    };
    CFileException(int cause = none, DWORD osError = 0, const char* fileName = nullptr);
    const char* what() const noexcept override { return "CFileException"; }
    bool GetErrorMessage(char* buffer, UINT max) const override;
    static int CauseFromOsError(DWORD osError);

    int m_cause;
    DWORD m_lOsError;
    char m_strFileName[MAX_PATH];
};

class CArchiveException : public CException {
public:
    enum Cause { none = 0, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(int cause = none, const char* fileName = nullptr);
    const char* what() const noexcept override { return "CArchiveException"; }
    bool GetErrorMessage(char* buffer, UINT max) const override;

    int m_cause;
    char m_strFileName[MAX_PATH];
};

class CResourceException : public CException {
public:
    const char* what() const noexcept override { return "CResourceException"; }
};

namespace fw {
// A window, GDI object or other system resource could not be created.
class ResourceError : public CResourceException {
public:
    const char* what() const noexcept override { return "fw::ResourceError"; }
};
[[noreturn]] void ThrowResourceError();
[[noreturn]] void ThrowFileError(int cause, DWORD osError, const char* fileName);
[[noreturn]] void ThrowArchiveError(int cause, const char* fileName);
[[noreturn]] inline void ThrowUserException() { throw CUserException(); }
} // namespace fw

// Conventional spellings used by callers.
[[noreturn]] inline void AfxThrowUserException() { throw CUserException(); }
[[noreturn]] inline void AfxThrowMemoryException() { throw CMemoryException(); }
[[noreturn]] inline void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
[[noreturn]] inline void AfxThrowResourceException() { fw::ThrowResourceError(); }
