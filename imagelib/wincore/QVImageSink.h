#pragma once
// A pixel sink over an image of the library whose format is the image's
// own: what it reports and what it proposes follow the image as it is.
#include "imagelib/core/Pixio.h"

class TARVLIB_API QVImageSink : public iPIXIO {
public:
    explicit QVImageSink(const PixInfo_t& format) : format_(format) {}
    ~QVImageSink() override;
    int getFormat(int image, int subImage, PixInfo_t& info) override;
    int getImage(int image, ImgInfo_t& info) override;
    int setFormat(int image, const ImgInfo_t& img, PixInfo_t& proposed, const PixInfo_t& sender,
                  int noAlpha) override;

private:
    const PixInfo_t& format_;
};
