/*
 * Chooses a format entry of an ImageFile from a typed name and a file type, keeping no state
 * between calls. Names are copied into a PathBuf, and its extension is then matched against the
 * list. A null name counts as empty.
 */
#include "imagelib/wincore/EntryChoice.h"

#include <cstring>

#include "imagelib/core/ImageFile.h"

namespace tarv {

const char* firstExt(const ImageFile& list, int entry) { return list.extsOf(entry); }

TypeChoice chooseOnTypeChange(const ImageFile& list, bool save, const char* boxText, int newEntry)
{
    TypeChoice c;
    c.entry = newEntry;
    c.text = PathBuf(boxText ? boxText : "");
    if (!c.text.ok())
        return c;
    const char* ext = c.text.ext();
    const char* first = firstExt(list, newEntry);
    if (*ext) {
        // An entry without extensions cannot impose one, so the typed extension picks the entry;
        // otherwise an extension foreign to the entry is replaced by its first.
        if (!*first)
            c.entry = list.findFormat(ext);
        else if (!list.hasExt(newEntry, ext) && c.text.setExt(first))
            c.setText = true;
    } else if (save && *first && c.text.setExt(first)) {
        c.setText = true;
        c.appendToFile = true;
    }
    return c;
}

int chooseOnSaveOk(const ImageFile& list, const char* name, const char* defExt, int& entry)
{
    PathBuf path(name ? name : "");
    if (!path.ok())
        return kErrWrongExtension;
    if (!*path.ext() && defExt && *defExt)
        path.setExt(defExt);
    if (!*path.ext())
        return kErrNoExtension;
    int e = list.findFormat(path.ext());
    // The last entry is refused like an unknown one: with four entries, only 0 to 2 pass.
    if (e < 0 || e >= list.count() - 1)
        return kErrWrongExtension;
    entry = e;
    return 0;
}

int chooseInitial(const ImageFile& list, const char* name, int fallback)
{
    PathBuf path(name ? name : "");
    if (!path.ok() || !*path.ext())
        return fallback;
    return list.findFormat(path.ext());
}

} // namespace tarv
