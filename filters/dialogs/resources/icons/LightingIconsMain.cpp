// Writes the lighting dialog's icon bitmaps into the folder given.
#include <cstdio>
#include <string>

#include "filters/dialogs/resources/icons/LightingIcons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lighting_icons <folder>\n");
        return 2;
    }
    for (const auto& icon : QV::LightingIcons::all()) {
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        const auto bytes = QV::LightingIcons::bmpFile(icon);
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
