#pragma once
// The zoom of a view (n:1 or 1:n, n = 1..16) and the conversions between
// client and image coordinates at a scroll offset.
#include "engine/tiles/Rect.h"

struct ViewMapping {
    double zoom = 1.0;
    int scrollX = 0, scrollY = 0;

    // Magnification and reduction: one of them is 1.
    int mag() const;
    int red() const;
    // The next zoom in or out; false at the limit.
    bool stepZoom(bool in, double& out) const;

    QV::Point imageToClient(const QV::Point& p) const;
    QV::Point clientToImage(const QV::Point& p) const;
    // Rectangles (right and bottom exclusive); `upward` rounds the far
    // edges up where the conversion divides.
    QV::Rect imageRectToClient(const QV::Rect& r, bool upward) const;
    QV::Rect clientRectToImage(const QV::Rect& r, bool upward) const;
    // Zoomed size of an image extent, rounded up when reducing.
    QV::Point imageToViewSize(const QV::Point& s) const;
    // Image extent of a zoomed size, rounded up when magnifying.
    QV::Point viewToImageSize(const QV::Point& s) const;
    // The zoom that fits a (width × height) image area into the client.
    static double fitZoom(int clientW, int clientH, int width, int height);
};
