#pragma once
// The batch's rules without windows: the dialog's state blob, the source
// and save types, output names, the folder's file list and the check made
// before the loop starts.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace batch {

constexpr size_t kFolderBytes = 260;
constexpr int kSourceTypeCount = 11;
constexpr int kSaveTypeCount = 10;
constexpr int kSaveModeCount = 3;
constexpr int kSourceModeCount = 3;

enum SourceMode : int { SourceFolder = 0, SourceScanner = 1, SourceOpenDocuments = 2 };
enum SaveMode : int { SaveNone = 0, SaveToFolder = 1, SaveAndClose = 2 };

// The dialog's options; the constructed values.
struct BatchState {
    static constexpr size_t kSize = 7 * 4 + 2 * kFolderBytes;
    int32_t ignoreSave = 0;
    int32_t ignoreOpen = 0;
    int32_t saveMode = SaveNone;
    int32_t recorder = 0;
    int32_t sourceMode = SourceFolder;
    int32_t saveType = 2;
    int32_t sourceType = 1;
    char sourceFolder[kFolderBytes] = {};
    char saveFolder[kFolderBytes] = {};

    void store(uint8_t* out) const;
    // False for a blob of another size. Each index outside its list
    // becomes its constructed value (the recorder also at or beyond
    // recorderCount when that is known); each folder ends by byte 259.
    bool load(const uint8_t* in, size_t size, int recorderCount = -1);
    void setSourceFolder(const std::string& folder);
    void setSaveFolder(const std::string& folder);
};
static_assert(BatchState::kSize == 548);

struct SourceType {
    const char* text;
    const char* extension;   // null for every type
};
struct SaveType {
    const char* text;
    const char* extension;   // with its dot; null: the source's own
    int nativeKind;          // -1: the document's default kind
};
const SourceType& sourceType(int index);
const SaveType& saveType(int index);
// The ten extensions of "every type", in list order.
const std::vector<std::string>& everySourceExtension();
// Formats the image library reads but cannot write.
bool isReadOnlyFormat(const std::string& extension);

// The folder choosers' filter lists and the entries (1-based) they map to.
std::string sourceFilterList();
std::string saveFilterList();
int sourceFilterEntry(int sourceType);
int sourceTypeOfFilterEntry(int entry);
int saveFilterEntry(int saveType);
int saveTypeOfFilterEntry(int entry, int currentSaveType);

// A folder with a trailing separator.
std::string withSeparator(const std::string& folder);
// The name without folder and extension, and the extension with its dot.
std::string fileTitle(const std::string& name);
std::string fileExtension(const std::string& name);
// saveFolder + title of source + the save type's extension (the source's
// own for type 0); empty when it does not fit the path limit.
std::string outputName(const std::string& saveFolder, const std::string& source, int saveType);
// folder + name, empty when it does not fit the path limit.
std::string joinBounded(const std::string& folder, const std::string& name);

// Names for documents without a path: "Recorder<n>" and the save type's
// extension (".qvf" for type 0); the counter lives as long as the program.
class GeneratedNames {
public:
    std::string next(const std::string& saveFolder, int saveType);
    int counter = 1;
};
GeneratedNames& generatedNames();

// The source names of folder mode: every type extension by extension, or
// the one type's; lister adds the names of the folder's files with an
// extension.
using FolderLister = std::function<void(const std::string& folder, const std::string& extension,
                                        std::vector<std::string>& names)>;
std::vector<std::string> sourceFileList(const std::string& folder, int sourceType, const FolderLister& lister);

// Path names equal as the file system compares them (ASCII letters
// without case, double-byte characters as they are).
bool samePath(const std::string& a, const std::string& b);

struct BatchPlan {
    enum Problem { None, Collision, OverwritesSource, CannotWrite };
    Problem problem = None;
    std::string offending;            // the first file of the problem
    std::vector<std::string> outputs; // per source; empty: skipped (too long)
    std::string firstSkipped;         // the first source whose path is too long
    // The source's full path per source; empty when too long.
    std::vector<std::string> sources;
};
// Every output name of folder mode and what keeps the batch from starting.
BatchPlan planFolderBatch(const std::string& sourceFolder, const std::vector<std::string>& names,
                          const std::string& saveFolder, int saveType, bool saving);
// The one message the plan's problem gives ("" for none), and the one for
// skipped files.
std::string problemMessage(const BatchPlan& plan);
std::string skippedMessage(const BatchPlan& plan);

} // namespace batch
