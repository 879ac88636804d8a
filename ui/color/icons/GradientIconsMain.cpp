// Writes the gradient page's direction icons into the folder given.
#include "ui/color/icons/GradientIcons.h"
#include "resources/icons/IconFile.h"

int main(int argc, char** argv)
{
    std::vector<tvicons::NamedFile> files;
    for (const auto& icon : tvcolor::GradientIcons::all())
        files.push_back({icon.file, tvcolor::GradientIcons::icoFile(icon)});
    return tvicons::writeFilesMain(argc, argv, "gradient_icons", files);
}
