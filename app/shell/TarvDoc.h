#pragma once
// One open image: the native file through the framework's archive, other
// formats through Tarvlib; save, revert, duplicate and the depth changes.
#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "document/DocumentRecord.h"
#include "engine/tools/Pinsel.h"
#include "framework/Doc.h"

#include <string>

class CTarvView;
class MacroParamSource;

class CTarvDoc : public CDocument, public DocOwnerHook, public DocViewsHook {
    FW_MESSAGE_MAP(CTarvDoc, CDocument);

public:
    // Command results: done, cancelled, not possible or failed.
    enum Result { Cancelled = 0, Done = 1, Failed = 2 };

    CTarvDoc();
    ~CTarvDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    bool OnSaveDocument(const char* path) override;
    bool DoFileSave() override;
    void DeleteContents() override;
    void ReportSaveLoadException(const char* path, std::exception_ptr e, bool saving) override;
    // Every engine, file and archive error leaves: a failed write never
    // passes for a saved document.
    void Serialize(CArchive& ar) override;

    // Writes the document to the path without a dialog and keeps its name:
    // a native name in the remembered kind, any other through the image
    // library. The file takes the path only when complete; false on any
    // failure.
    bool SaveToPath(const char* path);

    // The workers; `path` (260 bytes) names the file without a dialog and
    // receives the name written when `returnName` is set.
    int Save(char* path = nullptr, bool returnName = false);
    int SaveAs(bool showDialog, char* path = nullptr, bool returnName = false);
    int SaveCopy(bool showDialog, char* path = nullptr, bool returnName = false);
    int Revert();
    int Duplicate();
    int ConvertTo48Bit();
    int ConvertTo24Bit();

    // Geometry workers: (show the dialog, write the final state back, the
    // state block and its length); the block is taken only at the dialog's
    // exact length.
    int ChangeResolution(bool showDialog, bool writeBack, void* block, int length);
    int ChangeImageSize(bool showDialog, bool writeBack, void* block, int length);
    // The canvas becomes the rectangle of the old one (left, top, right,
    // bottom; it may reach outside).
    int ResizeCanvas(int left, int top, int right, int bottom);
    int CropToSelection();
    int TrimMargins();
    // Quarter turns clockwise, 1 to 3.
    int RotateDocument(int turns);
    int MirrorDocument(bool leftRight);
    // The layers of a file added after the active layer, one undo step.
    int LoadLayers(bool showDialog, char* path = nullptr, bool returnName = false);
    // The active layer alone written to a file.
    int SaveLayer(bool showDialog, char* path = nullptr, bool returnName = false);
    // The page properties through the page setup dialog: 1 taken, 0
    // cancelled, 2 refused (busy, or the print preview is shown). Without
    // the dialog only the image's size is refreshed.
    int RunPageSetup(bool showDialog);
    // The main engine works on this document's root and no filter runs.
    bool GeometryAllowed() const;

    // True when the variant keeps everything of the document.
    bool VariantKeepsAll(int variant) const;
    // The text told once when a read lost something; empty when nothing was.
    static std::string ReadLossText(const DocumentReadLosses& losses);

    // Menu handlers: each records its step when its worker answered done;
    // the message map runs the other workers as recorded commands.
    void OnSave();
    void OnSaveAs();
    void OnSaveCopy();
    void OnFileCloseDoc();
    void OnResolution();
    void OnImageSize();
    void OnLoadLayers();
    void OnSaveLayer();
    void OnPageSetup();
    void OnUpdatePageSetup(CCmdUI* ui);
    void OnUpdateGeometry(CCmdUI* ui);
    void OnUpdateCrop(CCmdUI* ui);
    void OnUpdateLayerFile(CCmdUI* ui);
    void OnUpdateRevert(CCmdUI* ui);
    void OnUpdateConvert48(CCmdUI* ui);
    void OnUpdateConvert24(CCmdUI* ui);

    // Records the command's step while the recorder records.
    void RecordMacroStep(int commandId, MacroParamSource* dialog = nullptr);
    // A file command's step with the path as a 260-byte block; nothing for
    // an empty path or one of 260 bytes or more.
    void RecordFileStep(int commandId, const char* path);
    // The document's steps; the file steps take a 260-byte path block.
    int ReplayMacroStep(int stepId, bool showDialog, bool updateParams, void* block, int length);
    static constexpr int kPathBlockSize = 260;

    // The name of a document without a path, in its title and questions.
    static constexpr const char* kUntitledName = "名称未設定1";
    // The save question names the document by its path or that name, not
    // by the title with the view's layer and zoom.
    CString QuestionName() const override;

    // DocOwnerHook, DocViewsHook.
    void setModified() override { SetModifiedFlag(true); }
    void resetCaches(bool release) override;
    void refreshMaskView() override;

    // The new document's 32-byte parameter block: width, height, their
    // units, resolution, image type, size preset, background.
    struct NewDocParams {
        int32_t width = 640, height = 480, widthUnit = 0, heightUnit = 0;
        int32_t resolution = 72, imageType = 0, sizePreset = 0, background = 0;
    };
    static constexpr int kNewDocParamsSize = 32;
    // 0 done, 2 refused (a type or background outside its list).
    static int ParseNewDocParams(const void* block, int length, NewDocParams& out);
    // The tree File > New makes: white, the panel's background colour or a
    // transparent layer; the layered preset for other image types.
    static QV::FBitmapRoot* MakeNewDocumentTree(const NewDocParams& p);

    // Set while a filter or a macro works on the document.
    bool busy = false;
    // Counts the documents made in this run: tells new ones from old ones.
    uint64_t serial;
    DocImage image;
    DocumentRecord header;
    // The variant the next native write uses (1 between saves), the one
    // remembered for the document, and the one the last read reported.
    int saveType = 1;
    int saveKind = 1;
    int loadedKind = 1;
    // Set while save layer writes the active layer alone.
    int layerSaveMode = 0;
    // What the last native read lost, told once after the open.
    DocumentReadLosses lastReadLosses;
    // Every view's title after the image changed (depth, layers, undo).
    void UpdateViewTitles();
    // After an undo or redo: when the picture is no longer width x height,
    // the views follow as after the command itself (a quarter turn, which
    // alone swaps the sides, fits them to their windows).
    void FollowUndoneGeometry(int width, int height);

private:
    bool BindNewTree(QV::FBitmapRoot* root);
    // The save dialog; the chosen path and kind, false when cancelled.
    bool AskSavePath(const char* title, std::string& path, int& kind, int offeredKind = 1);
    int WriteWithDialog(const char* title, bool replacePath, bool showDialog, char* path, bool returnName,
                        int offeredKind = 1);
    int ConvertDepth(int depth);
    // Starts a document Aid on the main engine, the views' caches released
    // around it; false when it changed nothing.
    bool RunDocumentAid(QV::Pinsel::Aid* aid);
    void AfterGeometryChange(bool fitViews);
    int InsertLoadedLayers(QV::FBitmapRoot* tree);
    int LoadLayersFrom(bool showDialog, char* path, bool returnName);
    static void CopyOut(char* out, bool returnName, const std::string& path);
};
