#include "ui/common/FileReplace.h"

#include <sys/stat.h>

#include <cstdio>

namespace books {

bool replaceFileWith(const std::string& temp, const std::string& target)
{
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)))
        return false;
#if defined(_WIN32)
    // The runtime's rename refuses an existing target: the old file steps
    // aside first and comes back when the move fails.
    if (!exists)
        return std::rename(temp.c_str(), target.c_str()) == 0;
    const std::string aside = target + ".old";
    std::remove(aside.c_str());
    if (std::rename(target.c_str(), aside.c_str()) != 0)
        return false;
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::rename(aside.c_str(), target.c_str());
        return false;
    }
    std::remove(aside.c_str());
    return true;
#else
    return std::rename(temp.c_str(), target.c_str()) == 0;
#endif
}

void keepAsBackup(const std::string& path)
{
    const std::string backup = path + ".bak";
    std::remove(backup.c_str());
    std::rename(path.c_str(), backup.c_str());
}

} // namespace books
