#pragma once
// A test of the books' document operations on a real document: a fresh
// engine and document with the tool host and the engine installed, all
// taken down after the test.
#include <gtest/gtest.h>

#include <memory>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/tests/ToolFixtures.h"

namespace book_hook_fakes {

class BookDocFixture : public ::testing::Test {
protected:
    // A new engine and an empty document in place of the last ones.
    void FreshDocument()
    {
        imageHolder.reset();
        engineHolder.reset(new TvkPinsel);
        imageHolder.reset(new DocImage);
        QV::QVGlobal::install(&host);
        appHooks().engine = &engine();
    }
    void TearDown() override
    {
        imageHolder.reset();
        engineHolder.reset();
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    TvkPinsel& engine() { return *engineHolder; }
    DocImage& image() { return *imageHolder; }

    QV::tooltest::FakeHost host;
    std::unique_ptr<TvkPinsel> engineHolder;
    std::unique_ptr<DocImage> imageHolder;
};

}   // namespace book_hook_fakes
