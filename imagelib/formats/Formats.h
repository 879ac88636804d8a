#pragma once
// Factories of the built-in format handlers, each a function-local static
// defined in its format's folder. The built-in table lists them in order.
class iIMGIO;

namespace tarv {
iIMGIO* bmpFormat();
iIMGIO* gifFormat();
iIMGIO* jpegFormat();
iIMGIO* pcdFormat();
iIMGIO* pcxFormat();
iIMGIO* pngFormat();
iIMGIO* psdFormat();
iIMGIO* tgaFormat();
iIMGIO* tiffFormat();
} // namespace tarv
