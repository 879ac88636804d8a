// Writes the lighting dialog's icon bitmaps into the folder given.
#include "filters/dialogs/resources/icons/LightingIcons.h"
#include "resources/icons/IconFile.h"

int main(int argc, char** argv)
{
    std::vector<tvicons::NamedFile> files;
    for (const auto& icon : QV::LightingIcons::all())
        files.push_back({icon.file, QV::LightingIcons::bmpFile(icon)});
    return tvicons::writeFilesMain(argc, argv, "lighting_icons", files);
}
