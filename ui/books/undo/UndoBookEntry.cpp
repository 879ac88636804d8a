/*
 * Converts one snapshot between fixed text fields in memory and a file made of a header and a
 * document stream. Writing goes to a temporary file that takes the final name once it is complete;
 * reading checks and loads the header before the document is parsed. Renaming a snapshot later
 * overwrites the header alone. The path must be set first, since the file operations refuse an
 * empty one. Stream errors raise inside writeTo and readFrom and end as false or null in the
 * methods that open files.
 */
#include "ui/books/undo/UndoBookEntry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Err.h"
#include "ui/common/Cp932Text.h"
#include "ui/common/FileArc.h"
#include "ui/common/FileReplace.h"

namespace {

// The document stream behind the header: no tagged header record, the
// extensible form.
constexpr int32_t kRecordTag = 0x10000;
// writeTo and readFrom pass the same two values, so changing either one affects snapshots already
// on disk.
constexpr int32_t kFormatFlag = 1;

using books::FilePtr;

// With terminate, a field that holds no NUL gives up its last byte for one: 260 bytes of 'x'
// become 259 and a NUL. The version is four characters without a NUL, so it is copied unchanged.
void copyField(char* field, size_t width, const uint8_t* in, bool terminate)
{
    std::memcpy(field, in, width);
    if (terminate && std::memchr(field, 0, width) == nullptr)
        field[width - 1] = 0;
}

} // namespace

UndoBookEntry::UndoBookEntry()
{
    // The magic text and its NUL fill 18 of the 32 bytes; clearing first keeps the other 14 from
    // reaching the file uninitialised.
    std::memset(magic, 0, sizeof magic);
    std::memcpy(magic, kMagic, sizeof kMagic);
    std::memcpy(version, kVersion, kVersionBytes);
    std::memset(path, 0, sizeof path);
    std::memset(documentPath, 0, sizeof documentPath);
    std::memset(title, 0, sizeof title);
    std::memset(label, 0, sizeof label);
}

void UndoBookEntry::setText(char* field, const std::string& text)
{
    // At most 259 bytes are kept, fewer when the limit would split a double-byte character: 258
    // single bytes plus one pair are cut to 258.
    const size_t n = books::cp932WholeLength(text.data(), std::min(text.size(), kTextBytes - 1));
    // The whole field is cleared so that no rest of a longer earlier text is written to the file.
    std::memset(field, 0, kTextBytes);
    std::memcpy(field, text.data(), n);
    // A NUL inside the text ends it like any C string.
}

void UndoBookEntry::setTitle(const std::string& text) { setText(title, snapshotTitle(text)); }

// The caller's buffer must hold kHeaderBytes. The text fields land at offsets 36, 296, 556 and
// 816, each 260 bytes wide.
void UndoBookEntry::storeHeader(uint8_t* out) const
{
    std::memcpy(out, magic, kMagicBytes);
    std::memcpy(out + kMagicBytes, version, kVersionBytes);
    std::memcpy(out + kPathOffset, path, kTextBytes);
    std::memcpy(out + kDocumentPathOffset, documentPath, kTextBytes);
    std::memcpy(out + kTitleOffset, title, kTextBytes);
    std::memcpy(out + kLabelOffset, label, kTextBytes);
}

// Both checks come before any field changes, so a refused header leaves the entry as it was.
bool UndoBookEntry::loadHeader(const uint8_t* in)
{
    // sizeof counts the NUL, so a longer text that merely begins with the magic is refused too.
    if (std::memcmp(in, kMagic, sizeof kMagic) != 0 || std::memcmp(in + kMagicBytes, kVersion, kVersionBytes) != 0)
        return false;
    const std::string own(path);
    copyField(magic, kMagicBytes, in, true);
    copyField(version, kVersionBytes, in + kMagicBytes, false);
    copyField(documentPath, kTextBytes, in + kDocumentPathOffset, true);
    copyField(title, kTextBytes, in + kTitleOffset, true);
    copyField(label, kTextBytes, in + kLabelOffset, true);
    // The file's own path field says where it was written, which may be
    // anywhere: the entry keeps the path it was found under.
    setPath(own);
    return true;
}

void UndoBookEntry::writeTo(QV::ARCBase& archive, QV::FBitmap* root) const
{
    // A null root raises the same error type as a failed stream, so callers need a single way to
    // handle both.
    if (!root)
        QV::throwError(QV::ErrStream);
    uint8_t header[kHeaderBytes];
    storeHeader(header);
    archive.write(header, static_cast<int32_t>(kHeaderBytes));
    root->writeDocument(archive, nullptr, nullptr, -1, kRecordTag, kFormatFlag);
}

QV::FBitmap* UndoBookEntry::readFrom(QV::ARCBase& archive)
{
    uint8_t header[kHeaderBytes];
    archive.read(header, static_cast<int32_t>(kHeaderBytes));
    if (!loadHeader(header))
        return nullptr;
    return QV::FBitmap::readDocument(archive, false, nullptr, nullptr, nullptr, kRecordTag, kFormatFlag);
}

// Nothing is written under the final name before the temporary file has been flushed and closed
// without error.
bool UndoBookEntry::WriteFile(QV::FBitmap* root)
{
    if (!root || !path[0])
        return false;
    const std::string target(path);
    const std::string temp = snapshotTempPath(target);
    if (temp.empty())
        return false;
    bool ok = false;
    {
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        if (!f)
            return false;
        try {
            books::FileArc arc(f.get());
            writeTo(arc, root);
            ok = std::fflush(f.get()) == 0;
        } catch (const QV::Err&) {
            ok = false;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        // The close is done by hand because its result counts: buffered bytes may fail to reach
        // the disk only now. It also runs after a caught error, so the file is closed before it is
        // renamed or removed.
        if (std::fclose(f.release()) != 0)
            ok = false;
    }
    if (ok)
        ok = books::replaceFileWith(temp, target);
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

// When the header is accepted but the document is refused, the result is null although the entry's
// text fields were already replaced.
QV::FBitmap* UndoBookEntry::ReadFile()
{
    if (!path[0])
        return nullptr;
    FilePtr f(std::fopen(path, "rb"));
    if (!f)
        return nullptr;
    try {
        books::FileArc arc(f.get());
        return readFrom(arc);
    } catch (const QV::Err&) {
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

bool UndoBookEntry::RewriteHeader(const std::string& newLabel)
{
    // The label changes in memory first and stays changed even when the file cannot be updated.
    setLabel(newLabel);
    if (!path[0])
        return false;
    FilePtr f(std::fopen(path, "r+b"));
    if (!f)
        return false;
    // Only a file that still is a snapshot gets its header back.
    uint8_t old[kHeaderBytes];
    if (std::fread(old, 1, kHeaderBytes, f.get()) != kHeaderBytes) 
        return false;
    if (std::memcmp(old, kMagic, sizeof kMagic) != 0 || std::memcmp(old + kMagicBytes, kVersion, kVersionBytes) != 0)
        return false;
    uint8_t header[kHeaderBytes];
    storeHeader(header);
    // The seek returns to the start and is also required by C between reading and writing one
    // stream. All fields of the entry are written, not just the label, and the fixed size keeps
    // the document behind them in place.
    if (std::fseek(f.get(), 0, SEEK_SET) != 0 || std::fwrite(header, 1, kHeaderBytes, f.get()) != kHeaderBytes)
        return false;
    return std::fclose(f.release()) == 0;
}

std::string snapshotTitle(const std::string& title)
{
    size_t i = 0;
    while (i < title.size() && title[i] != 0) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        // A lead byte takes its trail byte with it; a lead byte at the very end has no partner and
        // counts as a single character.
        if (books::isCp932Lead(c) && i + 1 < title.size()) {
            i += 2;
            continue;
        }
        if (c == ' ')
            break;
        ++i;
    }
    return title.substr(0, i);
}

std::string snapshotTempPath(const std::string& path)
{
    // The extension starts after the last separator; double-byte names may
    // hold 0x5C as a trail byte, so the scan goes character by character.
    size_t nameStart = 0, dot = std::string::npos;
    for (size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (books::isCp932Lead(c) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/') {
            nameStart = i + 1;
            // A dot in a folder name is forgotten at the next separator: "x.y/name" becomes
            // "x.y/name.tmp", not "x.tmp".
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
        ++i;
    }
    if (nameStart >= path.size())
        return std::string();
    std::string out = path.substr(0, dot == std::string::npos ? path.size() : dot) + ".tmp";
    // A name without an extension grows by four bytes, so the result is measured again and must
    // leave room for its NUL.
    return out.size() < UndoBookEntry::kTextBytes ? out : std::string();
}
