// The channel list points the document at the layer the layer list chose,
// then at one of its channels.
#include <gtest/gtest.h>

#include "document/DocImage.h"
#include "document/tests/ModelFakes.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "ui/books/channels/CEleChannelView.h"

namespace channel_target_win_test {

TEST(ChannelTarget, LayerThenChannel)
{
    HookScope hooks;
    DocImage image;
    QV::FBitmapRoot* root = QV::newDocumentRootTree(16, 16);
    QV::FBitmap* data = (*root)[0];
    for (int i = 0; i < 2; ++i)
        data->addChild(QV::FBitmapRGB::create(16, 16, true, false, 8), false);
    image.BindTree(root);

    CEleChannelView view;   // needs no window for its targets
    view.SelectChannel(2);  // nothing shown: nothing happens
    view.SetTarget(&image, 1);
    EXPECT_EQ(image.activeLayer, 1);
    EXPECT_EQ(image.activeChannel, 0);
    EXPECT_EQ(hooks.engine.target, (*data)[1]);
    view.SelectChannel(2);
    EXPECT_EQ(image.activeLayer, 1);
    EXPECT_EQ(image.activeChannel, 2);
    EXPECT_EQ(hooks.engine.target, (*data)[1]->channel(1));
    view.SetTarget(nullptr, 0);
    view.SelectChannel(1);   // after the document went: nothing
    EXPECT_EQ(image.activeChannel, 2);
}

}   // namespace channel_target_win_test
