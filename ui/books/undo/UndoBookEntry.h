#pragma once
// One snapshot of the undo book. Its six text fields are, byte for byte,
// the 1,076-byte header of its file; a native document stream follows.
#include <cstddef>
#include <cstdint>
#include <string>

namespace QV {
class ARCBase;
class FBitmap;
}

class UndoBookEntry {
public:
    static constexpr size_t kMagicBytes = 32;
    static constexpr size_t kVersionBytes = 4;
    static constexpr size_t kTextBytes = 260;
    static constexpr size_t kHeaderBytes = kMagicBytes + kVersionBytes + 4 * kTextBytes;
    static constexpr size_t kPathOffset = kMagicBytes + kVersionBytes;
    static constexpr size_t kDocumentPathOffset = kPathOffset + kTextBytes;
    static constexpr size_t kTitleOffset = kDocumentPathOffset + kTextBytes;
    static constexpr size_t kLabelOffset = kTitleOffset + kTextBytes;
    static constexpr const char kMagic[] = "Tarvelin-UNDOBOOK";
    static constexpr const char kVersion[] = "1000";

    UndoBookEntry();

    char magic[kMagicBytes];
    char version[kVersionBytes];
    // The snapshot's own file: always the snapshot folder plus a name found
    // or made there, never the path written inside a file.
    char path[kTextBytes];
    char documentPath[kTextBytes];
    char title[kTextBytes];
    char label[kTextBytes];
    // The thumbnail in the page's container (not owned): its name is the
    // label, its visible flag the pin.
    QV::FBitmap* thumbnail = nullptr;

    // Each setter cuts at a character boundary to fit 259 bytes.
    void setPath(const std::string& text) { setText(path, text); }
    void setDocumentPath(const std::string& text) { setText(documentPath, text); }
    // The document's title up to its first blank.
    void setTitle(const std::string& text);
    void setLabel(const std::string& text) { setText(label, text); }

    void storeHeader(uint8_t* out) const;
    // False when the bytes are not a snapshot header (magic, version). The
    // file's path field is taken in but setPath puts the entry's own back.
    bool loadHeader(const uint8_t* in);

    // The same over a stream: header then document; every error raises.
    void writeTo(QV::ARCBase& archive, QV::FBitmap* root) const;
    // Null when the header is not a snapshot's; stream errors raise.
    QV::FBitmap* readFrom(QV::ARCBase& archive);

    // Writes header and document (without the tagged header record) to a
    // temporary file beside path and renames it; false and no file on any
    // error.
    bool WriteFile(QV::FBitmap* root);
    // The header into this entry (path kept) and the document's tree; null
    // when the file is missing, not a snapshot, or its stream is refused.
    QV::FBitmap* ReadFile();
    // Writes the header with a new label in place; the stream behind it is
    // left as it is. False on a file error.
    bool RewriteHeader(const std::string& newLabel);

private:
    static void setText(char* field, const std::string& text);
};

// The snapshot's title: the document's title up to its first ASCII blank;
// the trail bytes of double-byte characters are never taken for blanks.
std::string snapshotTitle(const std::string& title);
// The temporary name the entry's file is written under before it gets
// its name: the extension replaced by ".tmp".
std::string snapshotTempPath(const std::string& path);
