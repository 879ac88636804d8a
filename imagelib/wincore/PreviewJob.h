#pragma once
// One preview: the selected file through the load pipeline into the
// preview sink. Runs on the preview's worker thread.
#include "imagelib/core/ImageFile.h"
#include "imagelib/wincore/QVPreBmp.h"

namespace tarv {

// Loads the file of info (its header read) with entry e of list into
// sink. A handler that is no pixel source draws its preview into a
// bitmap of its thumbnail size, or of the image fitted into box. Any
// failure ends the job silently; the picture keeps what was drawn.
TARVLIB_API void runPreviewJob(ImageFile& list, const ImageFile::Entry& e, const ImgFileInfo_t& info,
                               iIMGIO::DLGINFO* options, QVPreBmp& sink, const Rect& box);

} // namespace tarv
