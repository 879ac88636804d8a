/*
 * Answers each format query from one PixInfo_t held by reference, so that object must outlive the
 * sink and later changes to it show in the next answer.
 */
#include "imagelib/wincore/QVImageSink.h"

QVImageSink::~QVImageSink() = default;

int QVImageSink::getFormat(int, int, PixInfo_t& info)
{
    info = format_;
    return 1;
}

int QVImageSink::getImage(int, ImgInfo_t& info)
{
    info.totalRows = format_.height;
    info.canvas = Rect{0, 0, format_.width, format_.height};
    return 1;
}

int QVImageSink::setFormat(int, const ImgInfo_t&, PixInfo_t& proposed, const PixInfo_t&, int)
{
    proposed = format_;
    return 1;
}
