/*
 * Turns the batch dialog's choices into source and output paths and checks them before any image
 * is touched. BatchState moves the choices to and from a 548-byte blob, pulling indexes back into
 * range on load. The row numbers of the two type tables are what the blob stores, what filter
 * entries map to and what picks an output extension. planFolderBatch builds its paths through
 * joinBounded, where an empty string means too long, and problemMessage words the first problem
 * found. Names are scanned as CP932 characters, because the second byte of a pair can equal a
 * backslash.
 */
#include "ui/books/batch/BatchRules.h"

#include <cstring>

#include "ui/common/Cp932Text.h"

namespace batch {

namespace {

// Counted in bytes without the terminator, so a path that passes fits a 260-byte buffer.
constexpr size_t kPathLimit = 259;

// The row number is the stored source type, so moving a row changes the meaning of saved blobs.
// Rows 1 to 10 follow the order of everySourceExtension.
const SourceType kSourceTypes[kSourceTypeCount] = {
    {"すべてのファイル形式", nullptr},
    {"QVF Brimlow Image Format", "qvf"},
    {"BMP ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞﾋﾞｯﾄﾏｯﾌﾟ", "bmp"},
    {"GIF ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", "gif"},
    {"JPG ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", "jpg"},
    {"PCD ｺﾀﾞｯｸﾌｫﾄCD", "pcd"},
    {"PCX Zsoft PCﾍﾟｲﾝﾄﾌﾞﾗｼ", "pcx"},
    {"PNG ﾎﾟｰﾀﾌﾞﾙﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ", "png"},
    {"PSD Adobe Photoshop ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ", "psd"},
    {"TGA Truevision ｲﾒｰｼﾞﾌｧｲﾙ ﾌｫｰﾏｯﾄ", "tga"},
    {"TIFF ﾀｸﾞｲﾒｰｼﾞﾌｧｲﾙﾌｫｰﾏｯﾄ", "tif"},
};

// Rows 1 to 4 share ".qvf" and differ only in nativeKind, which is why one filter entry has to
// stand for four types.
const SaveType kSaveTypes[kSaveTypeCount] = {
    {"すべてのファイル形式", nullptr, -1},
    {"QVF Tarvelin1形式", ".qvf", 0},
    {"QVF Tarvelin2形式", ".qvf", 1},
    {"QVF ｿﾙﾝﾌﾚｰﾑ形式", ".qvf", 2},
    {"QVF ｿﾙﾝﾃﾞｻﾞｲﾝﾌｧｲﾙ形式", ".qvf", 3},
    {"BMP ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞﾋﾞｯﾄﾏｯﾌﾟ", ".bmp", -1},
    {"GIF ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", ".gif", -1},
    {"JPG ｸﾞﾗﾌｨｯｸｽ ｲﾝﾀｰﾁｪﾝｼﾞ ﾌｫｰﾏｯﾄ", ".jpg", -1},
    {"PNG ﾎﾟｰﾀﾌﾞﾙﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ", ".png", -1},
    {"TIF ﾀｸﾞｲﾒｰｼﾞﾌｧｲﾙﾌｫｰﾏｯﾄ", ".tif", -1},
};

void storeI32(uint8_t* p, int32_t v)
{
    // Shifting the unsigned copy gives the same little-endian bytes for negative values: -1
    // becomes FF FF FF FF.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t loadI32(const uint8_t* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

void setFolder(char* field, const std::string& text)
{
    // Clearing the whole field first keeps remains of a longer, older folder out of the stored
    // blob. Offering at most 259 bytes leaves room for the terminating zero.
    std::memset(field, 0, kFolderBytes);
    const size_t n = books::cp932WholeLength(text.data(), std::min(text.size(), kFolderBytes - 1));
    std::memcpy(field, text.data(), n);
}

int32_t inRange(int32_t v, int32_t count, int32_t fallback) { return v >= 0 && v < count ? v : fallback; }

// Positions of the name and of its extension's dot, scanning by characters.
void splitName(const std::string& path, size_t& nameStart, size_t& dot)
{
    // A separator restarts the name and forgets the dots before it, so "C:\a.b\c" gives name start
    // 7 and no dot. Of several dots in the name the last one wins.
    nameStart = 0;
    dot = std::string::npos;
    for (size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // A pair is stepped over whole, so a trail byte of 0x5C is not taken for a separator. A
        // lead byte at the very end has no partner and counts as a single character.
        if (books::isCp932Lead(c) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') {
            nameStart = i + 1;
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
        ++i;
    }
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

void BatchState::store(uint8_t* out) const
{
    // This order is the blob's layout and must match the offsets in load: the integers fill bytes
    // 0 to 27, the source folder starts at 28 and the save folder at 288.
    const int32_t ints[7] = {ignoreSave, ignoreOpen, saveMode, recorder, sourceMode, saveType, sourceType};
    for (int i = 0; i < 7; ++i)
        storeI32(out + 4 * i, ints[i]);
    std::memcpy(out + 28, sourceFolder, kFolderBytes);
    std::memcpy(out + 28 + kFolderBytes, saveFolder, kFolderBytes);
}

bool BatchState::load(const uint8_t* in, size_t size, int recorderCount)
{
    // Rejected input leaves the state as it was, since nothing is assigned before this test.
    if (!in || size != kSize)
        return false;
    const BatchState made;
    ignoreSave = loadI32(in) != 0;
    ignoreOpen = loadI32(in + 4) != 0;
    saveMode = inRange(loadI32(in + 8), kSaveModeCount, made.saveMode);
    recorder = loadI32(in + 12);
    // The count itself is a valid value because 0 stands for no recorder: with 5 names, 0 to 5
    // pass and 6 falls back to 0. A negative count skips the upper check.
    if (recorder < 0 || (recorderCount >= 0 && recorder > recorderCount))
        recorder = made.recorder;
    sourceMode = inRange(loadI32(in + 16), kSourceModeCount, made.sourceMode);
    saveType = inRange(loadI32(in + 20), kSaveTypeCount, made.saveType);
    sourceType = inRange(loadI32(in + 24), kSourceTypeCount, made.sourceType);
    std::memcpy(sourceFolder, in + 28, kFolderBytes);
    std::memcpy(saveFolder, in + 28 + kFolderBytes, kFolderBytes);
    // The blob's folder bytes may lack a terminator, so the last byte of each field is forced to
    // zero.
    sourceFolder[kFolderBytes - 1] = 0;
    saveFolder[kFolderBytes - 1] = 0;
    return true;
}

void BatchState::setSourceFolder(const std::string& folder) { setFolder(sourceFolder, folder); }
void BatchState::setSaveFolder(const std::string& folder) { setFolder(saveFolder, folder); }

// An index outside the table gives the row of the constructed default, so callers get a valid
// reference for any number.
const SourceType& sourceType(int index) { return kSourceTypes[inRange(index, kSourceTypeCount, 1)]; }
const SaveType& saveType(int index) { return kSaveTypes[inRange(index, kSaveTypeCount, 2)]; }

const std::vector<std::string>& everySourceExtension()
{
    static const std::vector<std::string> all = {"qvf", "bmp", "gif", "jpg", "pcd", "pcx", "png", "psd", "tga", "tif"};
    return all;
}

bool isReadOnlyFormat(const std::string& extension)
{
    std::string e = lowerAscii(extension);
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    return e == "pcd" || e == "pcx" || e == "psd" || e == "tga";
}

std::string sourceFilterList()
{
    // Each entry is a text and a pattern, both closed by a bar. Row 0 has a null extension, so its
    // patterns are spelled out here and the loop starts at 1.
    std::string out = "すべてのファイル形式|*.qvf;*.bmp;*.gif;*.jpg;*.pcd;*.pcx;*.png;*.psd;*.tga;*.tif|";
    for (int i = 1; i < kSourceTypeCount; ++i)
        out += std::string(kSourceTypes[i].text) + "  |*." + kSourceTypes[i].extension + "|";
    return out;
}

std::string saveFilterList()
{
    std::string out = "すべてのファイル形式|*.qvf;*.bmp;*.gif;*.jpg|";
    // Type 1 speaks for the four ".qvf" types. These extensions carry their own dot, so only "*"
    // goes before them.
    for (int i : {1, 5, 6, 7, 8, 9})
        out += std::string(kSaveTypes[i].text) + "  |*" + kSaveTypes[i].extension + "|";
    return out;
}

int sourceFilterEntry(int type) { return inRange(type, kSourceTypeCount, 1) + 1; }

int sourceTypeOfFilterEntry(int entry) { return inRange(entry - 1, kSourceTypeCount, 1); }

int saveFilterEntry(int type)
{
    // Type 0 maps to entry 1 and an invalid type to the default's entry 2. Above the shared entry
    // the distance is two: type 5 is entry 3 and type 9 is entry 7.
    if (type <= 0 || type >= kSaveTypeCount)
        return type == 0 ? 1 : 2;
    return type <= 4 ? 2 : type - 2;
}

int saveTypeOfFilterEntry(int entry, int current)
{
    // Every format together is no type to save as: the current one stays.
    if (entry == 1)
        return current >= 1 && current < kSaveTypeCount ? current : 2;
    // Entry 2 cannot tell the four QVF types apart, so a current type among them stays and any
    // other becomes 2.
    if (entry == 2)
        return current >= 1 && current <= 4 ? current : 2;
    if (entry >= 3 && entry <= 7)
        return entry + 2;
    return inRange(current, kSaveTypeCount, 2);
}

std::string withSeparator(const std::string& folder)
{
    if (folder.empty())
        return folder;
    size_t start, dot;
    splitName(folder, start, dot);
    // The name starts at the very end only when the last character is a separator or a colon, so
    // "C:\out" gains a backslash while "C:\out\" and "C:" do not.
    return start == folder.size() ? folder : folder + "\\";
}

std::string fileTitle(const std::string& name)
{
    size_t start, dot;
    splitName(name, start, dot);
    return name.substr(start, (dot == std::string::npos ? name.size() : dot) - start);
}

std::string fileExtension(const std::string& name)
{
    size_t start, dot;
    splitName(name, start, dot);
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string joinBounded(const std::string& folder, const std::string& name)
{
    const std::string out = withSeparator(folder) + name;
    // Exactly 259 bytes pass. Callers read the empty result as a path that is too long.
    return out.size() <= kPathLimit ? out : std::string();
}

std::string outputName(const std::string& saveFolder, const std::string& source, int type)
{
    const SaveType& t = saveType(type);
    return joinBounded(saveFolder, fileTitle(source) + (t.extension ? t.extension : fileExtension(source)));
}

std::string GeneratedNames::next(const std::string& saveFolder, int type)
{
    const SaveType& t = saveType(type);
    const std::string name = "Recorder" + std::to_string(counter) + (t.extension ? t.extension : ".qvf");
    // The number is used up even when the joined path turns out too long.
    ++counter;
    return joinBounded(saveFolder, name);
}

GeneratedNames& generatedNames()
{
    static GeneratedNames names;
    return names;
}

std::vector<std::string> sourceFileList(const std::string& folder, int type, const FolderLister& lister)
{
    std::vector<std::string> names;
    // Only type 0 has a null extension, so handling it apart keeps null from being converted to a
    // string below.
    if (type == 0) {
        for (const std::string& e : everySourceExtension())
            lister(folder, e, names);
    } else {
        lister(folder, sourceType(type).extension, names);
    }
    return names;
}

bool samePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(a[i]);
        if (books::isCp932Lead(c) && i + 1 < a.size()) {
            // Both bytes of a pair must match exactly, because a trail byte may look like an ASCII
            // letter. Equal sizes make the second index valid in b too.
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (books::upperAscii(a[i]) != books::upperAscii(b[i]))
            return false;
    }
    return true;
}

BatchPlan planFolderBatch(const std::string& sourceFolder, const std::vector<std::string>& names,
                          const std::string& saveFolder, int type, bool saving)
{
    BatchPlan plan;
    for (const std::string& name : names) {
        std::string source = joinBounded(sourceFolder, name);
        std::string output = saving && !source.empty() ? outputName(saveFolder, name, type) : std::string();
        if ((source.empty() || (saving && output.empty())) && plan.firstSkipped.empty())
            plan.firstSkipped = name;
        // An image whose result cannot be named is dropped as a source as well, so it does not
        // count in the overwrite check. Both lists still get an entry, keeping them parallel to
        // names.
        if (saving && output.empty())
            source.clear();
        plan.sources.push_back(source);
        plan.outputs.push_back(output);
    }
    if (!saving)
        return plan;
    auto fail = [&](BatchPlan::Problem p, const std::string& file) {
        plan.problem = p;
        plan.offending = file;
        return plan;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        if (plan.outputs[i].empty())
            continue;
        // Only type 0 keeps the source's extension; the other types name a format outside the
        // read-only list.
        if (type == 0 && isReadOnlyFormat(fileExtension(names[i])))
            return fail(BatchPlan::CannotWrite, names[i]);
        // Each output is compared with every remaining source, its own included, since writing
        // over a later source would spoil it before its turn.
        for (size_t j = 0; j < names.size(); ++j)
            if (!plan.sources[j].empty() && samePath(plan.outputs[i], plan.sources[j]))
                return fail(BatchPlan::OverwritesSource, names[j]);
        // Looking only at earlier outputs makes the later file of a clashing pair the one
        // reported.
        for (size_t j = 0; j < i; ++j)
            if (!plan.outputs[j].empty() && samePath(plan.outputs[i], plan.outputs[j]))
                return fail(BatchPlan::Collision, names[i]);
    }
    return plan;
}

std::string problemMessage(const BatchPlan& plan)
{
    switch (plan.problem) {
    case BatchPlan::Collision:
        return "同じ名前で保存される画像があります。処理を開始できません。\n" + plan.offending;
    case BatchPlan::OverwritesSource:
        return "保存先が元の画像と同じﾌｧｲﾙです。処理を開始できません。\n" + plan.offending;
    case BatchPlan::CannotWrite:
        return "この形式では保存できません。処理を開始できません。\n" + plan.offending;
    case BatchPlan::None:
        break;
    }
    return std::string();
}

std::string skippedMessage(const BatchPlan& plan)
{
    // Skipping does not set a problem, so this message can be due for a plan that may start.
    if (plan.firstSkipped.empty())
        return std::string();
    return "ﾊﾟｽ名が長すぎる画像は処理しませんでした。\n" + plan.firstSkipped;
}

} // namespace batch
