// Writes the gradient page's direction icons into the folder given.
#include <cstdio>
#include <string>

#include "ui/color/icons/GradientIcons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gradient_icons <folder>\n");
        return 2;
    }
    for (const auto& icon : tvcolor::GradientIcons::all()) {
        const std::string path = std::string(argv[1]) + "/" + icon.file;
        const auto bytes = tvcolor::GradientIcons::icoFile(icon);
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
