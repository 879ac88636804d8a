// Writes the gradation editor's colour-button icons into the folder given.
#include "generators/gradation/resources/icons/GradationIcons.h"
#include "resources/icons/IconFile.h"

int main(int argc, char** argv)
{
    std::vector<tvicons::NamedFile> files;
    for (const auto& icon : QV::GradationIcons::all())
        files.push_back({icon.file, QV::GradationIcons::icoFile(icon)});
    return tvicons::writeFilesMain(argc, argv, "gradation_icons", files);
}
