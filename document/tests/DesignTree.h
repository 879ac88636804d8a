#pragma once
// The design layout of a document tree for the tests that recognise it:
// three groups holding 1, 1 and (2 + a group of 2) colour layers.
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"

// Without `complete` the inner group lacks its second layer. The caller
// owns the root.
inline QV::FBitmapRoot* designTree(bool complete)
{
    QV::FBitmapRoot* root = QV::newDocumentRoot(640, 480);
    QV::FBitmap* g[3];
    for (auto& x : g) {
        x = QV::newFBitmapGroup(640, 480);
        root->addChild(x, false);
    }
    g[0]->addChild(QV::FBitmapRGB::create(640, 480, true, true, 8), false);
    g[1]->addChild(QV::FBitmapRGB::create(640, 480, true, true, 8), false);
    g[2]->addChild(QV::FBitmapRGB::create(640, 480, true, false, 8), false);
    g[2]->addChild(QV::FBitmapRGB::create(640, 480, true, false, 8), false);
    QV::FBitmap* inner = QV::newFBitmapGroup(640, 480);
    g[2]->addChild(inner, false);
    inner->addChild(QV::FBitmapRGB::create(640, 480, true, false, 8), false);
    if (complete)
        inner->addChild(QV::FBitmapRGB::create(640, 480, true, false, 8), false);
    return root;
}
