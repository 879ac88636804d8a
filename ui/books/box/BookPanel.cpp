/*
 * Forwards document, layer and mask events to the lists inside the box. The box is looked up
 * afresh on each call, so it may come and go in between, and list events are dropped while there
 * is none. The commands that name an image act only if the layer list is showing that same image,
 * and return false otherwise.
 */
#include "ui/books/box/BookPanel.h"

#include "ui/books/box/TvkEleBox.h"

DocImage* BookPanel::shownDocument()
{
    // The list's own document takes precedence; the remembered one answers only while there is no
    // box.
    if (TvkEleBox* b = box())
        return b->layerPage.list.document;
    return shown_;
}

void BookPanel::setDocument(DocImage* image)
{
    shown_ = image;
    if (TvkEleBox* b = box())
        b->SetDocument(image);
}

void BookPanel::layerInserted(QV::FBitmap* group, int index)
{
    if (TvkEleBox* b = box())
        b->layerPage.list.OnChildInserted(group, index);
}

void BookPanel::layerAppended(QV::FBitmap* group)
{
    if (TvkEleBox* b = box())
        b->layerPage.list.OnGroupChanged(group);
}

void BookPanel::layerRemoved(QV::FBitmap* group, int index)
{
    if (TvkEleBox* b = box())
        b->layerPage.list.OnChildRemoved(group, index);
}

void BookPanel::refreshMaskChannel(QV::FBitmap* layer)
{
    if (TvkEleBox* b = box())
        b->channelPage.list.UpdateChannel(layer, 4);
}

void BookPanel::layerChanged(QV::FBitmap* layer)
{
    if (TvkEleBox* b = box())
        b->channelPage.list.OnBitmapChanged(layer);
}

bool BookPanel::selectLayer(DocImage* image, int index)
{
    TvkEleBox* b = box();
    if (!b || !image || b->layerPage.list.document != image)
        return false;
    b->layerPage.list.SelectIndex(index);
    return true;
}

bool BookPanel::offersNewTransparentLayer()
{
    return box() != nullptr;
}

bool BookPanel::newTransparentLayer(DocImage* image)
{
    TvkEleBox* b = box();
    if (!b || !image || b->layerPage.list.document != image)
        return false;
    // Only a result of 1 counts as done; any other becomes false.
    return b->layerPage.OnNewTransparentLayer() == 1;
}
