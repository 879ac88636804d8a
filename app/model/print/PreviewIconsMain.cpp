// Writes the print preview's icons into the folder given.
#include <cstdio>
#include <string>

#include "app/model/print/PreviewIcons.h"

// Returns 2 for a wrong argument count, 1 at the first file that cannot be opened or written in
// full, and 0 otherwise. Icons written before a failure stay. The folder must already exist, since
// fopen creates none.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_icons <folder>\n");
        return 2;
    }
    for (const previewicons::Icon& icon : previewicons::all()) {
        const std::string path = std::string(argv[1]) + "/" + previewicons::fileName(icon.id);
        const std::vector<uint8_t> bytes = previewicons::icoFile(icon);
        // Binary mode keeps Windows from expanding 0x0A bytes in the icon data.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            if (f)
                std::fclose(f);
            return 1;
        }
        std::fclose(f);
    }
    return 0;
}
