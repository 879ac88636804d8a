#pragma once
// The fixture of the filter tests that run in the started program: the
// application with a new document, a filter host that records, the macro
// step recorder, the filter ids and the command registry cleared. A test
// class registers its commands and resets its process-wide records (both
// again at the end, so no test sees another's).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/ComposeFilter.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvFilterHost.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/testing/ProgramStart.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterHooks.h"
#include "filters/runner/FilterIds.h"
#include "framework/TestSeams.h"

namespace filter_test {

inline void pumpQueued()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A macro step as the recording seam hands it over.
struct RecordedStep {
    int kind;
    std::vector<uint8_t> block;
    bool hadBlock;
};

class RecordingHost : public TarvFilterHost {
public:
    bool recordingActive() override { return recording; }
    void showMemoryMessage() override { ++memoryMessages; }
    bool recording = false;
    int memoryMessages = 0;
};

class FilterProgramTest : public ::testing::Test {
protected:
    using Pixels = std::vector<uint16_t>;

    virtual void registerCommands() = 0;
    virtual void resetRecords() {}
    // Paints the new document and sets what the test needs of the host.
    virtual void prepareDocument() {}

    void SetUp() override
    {
        program_start::clearProgramKey();
        fw::test::Reset();
        ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
        setFilterHost(&host);
        FilterHost::setStepRecorder([this](int kind, const uint8_t* block, int size) {
            steps.push_back({kind, block ? std::vector<uint8_t>(block, block + size) : std::vector<uint8_t>(),
                             block != nullptr});
        });
        resetFilterIdsForTest();
        resetRecords();
        FilterCommandRegistry::instance().clear();
        registerCommands();
        app->NewDocument(false, false, nullptr, 0);   // File > New without its dialog
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        prepareDocument();
    }
    void TearDown() override
    {
        FilterHost::setStepRecorder(nullptr);
        program_start::endProgram(app);
        FilterCommandRegistry::instance().clear();
        resetRecords();
        program_start::clearProgramKey();
    }

    DocImage& Image() { return view->GetDocument()->image; }
    QV::FBitmap* Layer() { return (*Image().layerGroup())[0]; }
    // Sets the layer's three channels to value(c, x, y); an opaque mask, where
    // asked, lets every pixel take the filter.
    template <class Value>
    void PaintLayer(Value value, bool opaqueMask)
    {
        QV::FBitmap* l = Layer();
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < l->height; ++y)
                for (int x = 0; x < l->width; ++x)
                    l->channel(c)->setValueAt(QV::Point(x, y), static_cast<uint16_t>(value(c, x, y)), false);
        if (opaqueMask && l->mask)
            l->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
    }
    // Gradients, edges, flat areas and white spots.
    void PaintEdgesAndSpots(bool opaqueMask)
    {
        const int w = Layer()->width, h = Layer()->height;
        PaintLayer(
            [w, h](int c, int x, int y) {
                uint16_t v = static_cast<uint16_t>(((x * (3 + c) + y * 2) % 256) * 257);
                if (x > w / 2 && y < h / 3)
                    v = static_cast<uint16_t>(0x3000 + c * 0x1000);   // flat
                if ((x * 7 + y * 13) % 211 == 0)
                    v = 0xFFFF;
                return v;
            },
            opaqueMask);
    }
    // The layer's channels, and its mask where asked and present, on every
    // rowStep-th row.
    Pixels SnapLayer(int rowStep, bool withMask)
    {
        Pixels p;
        QV::FBitmap* l = Layer();
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < l->height; y += rowStep)
                for (int x = 0; x < l->width; ++x)
                    p.push_back(l->channel(c)->valueAt(QV::Point(x, y)));
        if (withMask && l->mask)
            for (int y = 0; y < l->height; y += rowStep)
                for (int x = 0; x < l->width; ++x)
                    p.push_back(l->mask->valueAt(QV::Point(x, y)));
        return p;
    }
    // The engine straight through the main engine, on the document as it is.
    void RunDirect(QV::Pinsel::Filter* engine)
    {
        ASSERT_NE(engine, nullptr);
        QV::Pinsel::ComposeFilter compose(engine);
        host.mainEngine()->applyCompose(&Image(), &compose, nullptr);
    }
    // The next dialog is accepted as it opens.
    static void PressOk()
    {
        fw::test::OnNextDialog([](CDialog* d) { ::PostMessageA(d->m_hWnd, WM_COMMAND, IDOK, 0); });
    }
    // Pumps until the view has finished its background command.
    void FinishBackground()
    {
        for (int i = 0; i < 100000 && view->runningFilter; ++i) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            pumpQueued();
        }
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
    CTarvView* view = nullptr;
    RecordingHost host;
    std::vector<RecordedStep> steps;
};

} // namespace filter_test
