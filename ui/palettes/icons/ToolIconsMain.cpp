// Writes the tool box's icons into the folder given.
#include <cstdio>
#include <string>

#include "ui/palettes/icons/ToolIcons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tool_icons <folder>\n");
        return 2;
    }
    for (const toolicons::Icon& icon : toolicons::all()) {
        const std::string path = std::string(argv[1]) + "/" + toolicons::fileName(icon.id);
        const std::vector<uint8_t> bytes = toolicons::icoFile(icon);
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
