#pragma once
// What the open and save dialog wrappers share: the starting folder and
// name, the title, the library objects of one dialog and the format list
// that carries the native format.
#include "document/imageio/QVFxIO.h"
#include "imagelib/core/ImageLIB.h"

#include <cstdint>

class CBmpFileIoBase {
public:
    explicit CBmpFileIoBase(const char* defaultTitle);
    virtual ~CBmpFileIoBase() = default;
    CBmpFileIoBase(const CBmpFileIoBase&) = delete;
    CBmpFileIoBase& operator=(const CBmpFileIoBase&) = delete;

    // A null or empty title, or one of 256 bytes or more, gives the default.
    void setTitle(const char* text);
    // A path shorter than 260 bytes gives the folder and the name; anything
    // else the program's folder and no name.
    void setInitialPath(const char* path);
    const char* folder() const { return folder_; }
    const char* initialName() const { return name_; }
    const char* title() const { return title_; }

protected:
    // Fills the request; the folder of `chosen` becomes the folder.
    void fillRequest(int maxFiles);
    void takeFolderOf(const char* chosen);

    const char* defaultTitle_;
    char folder_[260] = {};
    char name_[256] = {};
    char title_[256] = {};
    ImageLIB library_;
    ImageLIB::FileDlg request_;
    ImageLIB::FileBuf files_{260};
    QVFxIO native_;
    iIMGIO* handlers_[32] = {};
    ImageLIB::FileIO formats_;
};
