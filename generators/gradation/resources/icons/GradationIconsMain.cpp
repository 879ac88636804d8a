// Writes the gradation editor's colour-button icons into the folder given.
#include <cstdio>
#include <string>

#include "generators/gradation/resources/icons/GradationIcons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gradation_icons <folder>\n");
        return 2;
    }
    for (const auto& icon : QV::GradationIcons::all()) {
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        const auto bytes = QV::GradationIcons::icoFile(icon);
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
