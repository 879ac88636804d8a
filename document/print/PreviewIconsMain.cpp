// Writes the print preview's icons into the folder given.
#include "document/print/PreviewIcons.h"
#include "resources/icons/IconFile.h"

int main(int argc, char** argv)
{
    std::vector<tvicons::NamedFile> files;
    for (const previewicons::Icon& icon : previewicons::all())
        files.push_back({previewicons::fileName(icon.id), previewicons::icoFile(icon)});
    return tvicons::writeFilesMain(argc, argv, "preview_icons", files);
}
