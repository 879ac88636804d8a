/*
 * Carries out the snapshot folder's file operations with POSIX calls. One shared object is made on
 * first use and remembers where the next search for a temporary name begins.
 */
#include "ui/books/undo/UndoBookFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ui/common/Cp932Text.h"

namespace books {

namespace {

class PosixUndoBookFiles : public UndoBookFiles {
public:
    // A folder that is already there counts as success, but a plain file of that name does not,
    // hence the second look with stat. Parent folders are not made.
    bool makeFolder(const std::string& folder) override
    {
        struct stat st;
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    std::string makeTempFile(const std::string& folder, const char* prefix) override
    {
        // Like the system's temporary names: four hex digits, the first
        // free one from a moving start, the file created to claim it.
        for (int n = 0; n < 0x10000; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%04X.tmp", prefix, (next_ + n) & 0xFFFF);
            const std::string path = joinPath(folder, name);
            if (path.empty())
                return path;
            // O_EXCL makes the test and the creation one step, so two processes cannot claim the
            // same name.
            const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0666);
            if (fd >= 0) {
                ::close(fd);
                // The next search starts behind the claimed number: after 00FF comes 0100, and
                // FFFF wraps to 0000.
                next_ = (next_ + n + 1) & 0xFFFF;
                return path;
            }
            // Only a taken name is worth another number; an error such as a folder without write
            // permission would return for each one.
            if (errno != EEXIST)
                return std::string();
        }
        return std::string();
    }
    bool fileExists(const std::string& path) override
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool removeFile(const std::string& path) override { return std::remove(path.c_str()) == 0; }
    std::vector<std::string> listSnapshots(const std::string& folder) override
    {
        std::vector<std::string> out;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return out;
        while (dirent* e = ::readdir(dir)) {
            const std::string name(e->d_name);
            // The name needs at least one character before the extension. An overlong path joins
            // to an empty string, for which stat fails, so it is left out.
            if (name.size() > 4 && sameNameAscii(name.substr(name.size() - 4), ".TUB") &&
                fileExists(joinPath(folder, name)))
                out.push_back(name);
        }
        ::closedir(dir);
        return out;
    }

private:
    // Starting from the process id makes it likely that two running programs try different
    // numbers.
    unsigned next_ = static_cast<unsigned>(::getpid()) & 0xFFFF;
};

} // namespace

UndoBookFiles& systemUndoBookFiles()
{
    static PosixUndoBookFiles files;
    return files;
}

} // namespace books
