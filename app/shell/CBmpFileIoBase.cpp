/*
 * Keeps the folder, name and title a file dialog starts from and builds the library's request anew
 * from them before each dialog. After a choice a derived class calls takeFolderOf, so its next
 * dialog starts in the folder last used.
 */
#include "app/shell/CBmpFileIoBase.h"

#include "document/win/FileNames.h"
#include "app/shell/TarvHost.h"

#include <cstring>

CBmpFileIoBase::CBmpFileIoBase(const char* defaultTitle) : defaultTitle_(defaultTitle)
{
    // formats_ and handlers_ point at members of this object, so a copy would refer to the
    // original's; the class forbids copying.
    handlers_[0] = &native_;
    formats_.count = 1;
    formats_.handlers = handlers_;
    setTitle(nullptr);
    setInitialPath(nullptr);
}

void CBmpFileIoBase::setTitle(const char* text)
{
    const char* t = text && *text && std::strlen(text) < sizeof title_ ? text : defaultTitle_;
    copyTextBounded(title_, sizeof title_, t, std::strlen(t));
}

void CBmpFileIoBase::setInitialPath(const char* path)
{
    name_[0] = 0;
    // Null and empty paths both give 0 and so take the program's folder.
    const size_t n = path ? std::strlen(path) : 0;
    if (n == 0 || n >= sizeof folder_) {
        const std::string program = getProgramFolder();
        copyTextBounded(folder_, sizeof folder_, program.c_str(), program.size());
        return;
    }
    const size_t at = nameOffset(path);
    copyTextBounded(folder_, sizeof folder_, path, at);
    copyTextBounded(name_, sizeof name_, path + at, n - at);
}

void CBmpFileIoBase::fillRequest(int maxFiles)
{
    request_ = ImageLIB::FileDlg{};
    request_.maxFiles = maxFiles;
    request_.title = title_;
    request_.folder = folder_[0] ? folder_ : nullptr;
    request_.file = name_[0] ? name_ : nullptr;
}

void CBmpFileIoBase::takeFolderOf(const char* chosen)
{
    if (chosen && *chosen)
        copyTextBounded(folder_, sizeof folder_, chosen, nameOffset(chosen));
}
