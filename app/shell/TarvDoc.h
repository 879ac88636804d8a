#pragma once
// One open image: the native file through the framework's archive, other
// formats through Tarvlib.
#include "app/model/DocImage.h"
#include "framework/Doc.h"

class CTarvDoc : public CDocument {
    FW_MESSAGE_MAP(CTarvDoc, CDocument);

public:
    CTarvDoc();
    ~CTarvDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    bool OnSaveDocument(const char* path) override;
    void DeleteContents() override;
    // Every engine, file and archive error leaves: a failed write never
    // passes for a saved document.
    void Serialize(CArchive& ar) override;

    // The new document's 32-byte parameter block: width, height, their
    // units, resolution, image type, size preset, background.
    struct NewDocParams {
        int32_t width = 640, height = 480, widthUnit = 0, heightUnit = 0;
        int32_t resolution = 72, imageType = 0, sizePreset = 0, background = 0;
    };
    static constexpr int kNewDocParamsSize = 32;
    // 0 done, 2 refused (a type or background outside its list).
    static int ParseNewDocParams(const void* block, int length, NewDocParams& out);

    // Set while a filter or a macro works on the document.
    bool busy = false;
    DocImage image;
    // The variant the file was read in (-1 for a foreign or new document).
    int readVariant = -1;

private:
    bool BindNewTree(QV::FBitmapRoot* root);
};
