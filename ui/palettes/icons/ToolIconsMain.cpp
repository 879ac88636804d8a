// Writes the tool box's icons into the folder given.
#include "ui/palettes/icons/ToolIcons.h"
#include "resources/icons/IconFile.h"

int main(int argc, char** argv)
{
    std::vector<tvicons::NamedFile> files;
    for (const toolicons::Icon& icon : toolicons::all())
        files.push_back({toolicons::fileName(icon.id), toolicons::icoFile(icon)});
    return tvicons::writeFilesMain(argc, argv, "tool_icons", files);
}
