/*
 * Checks the macro steps and the tracks and recorders built on them. Steps are created from an id
 * through the command table or directly from a kind, and the resulting class is compared with a
 * mapping written out here. Further tests cover the parameter block a step owns, the flags a track
 * accepts for its step, and cloning. A kind outside 1 to 20 or an unknown id must give a dummy
 * step rather than a null pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/tiles/String.h"
#include "ui/books/macro/MacroCommandTable.h"
#include "ui/books/macro/MacroRecorder.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace macro_step_test {

// The expected mapping, kept apart from the factory so that a mix-up there shows. Kind 0 and
// anything outside 1 to 20 fall to the dummy.
const std::type_info& classOfKind(int kind)
{
    switch (kind) {
    case 1: return typeid(CMacroAppMenu);
    case 2: return typeid(CMacroMainFrameMenu);
    case 3: return typeid(CMacroChildFrameMenu);
    case 4: return typeid(CMacroDocMenu);
    case 5: return typeid(CMacroViewMenu);
    case 6: return typeid(CMacroFilterWithDialog);
    case 7: return typeid(CMacroFilterNoDialog);
    case 8: return typeid(CMacroToolBox);
    case 9: return typeid(CMacroColorBox);
    case 10: return typeid(CMacroBrushBox);
    case 11: return typeid(CMacroCharPenBox);
    case 12: return typeid(CMacroOptionBox);
    case 13: return typeid(CMacroTSampleBox);
    case 14: return typeid(CMacroTGradBox);
    case 15: return typeid(CMacroTTextureBox);
    case 16: return typeid(CMacroLayerBook);
    case 17: return typeid(CMacroChannelBook);
    case 18: return typeid(CMacroSelectBook);
    case 19: return typeid(CMacroUndoBook);
    case 20: return typeid(CMacroMacroBook);
    default: return typeid(CMacroDummy);
    }
}

TEST(MacroStep, EveryRowGetsTheClassOfItsKind)
{
    // Walks the whole table, so a new row is tested without a change here, but a new kind also
    // needs a case in classOfKind.
    const MacroCommandRow* rows = macroCommandTable();
    for (int i = 0; i < kMacroCommandRows; ++i) {
        std::unique_ptr<CMacroBase> s(CMacroBase::Create(rows[i].stepId));
        ASSERT_NE(s, nullptr);
        // Dereferencing the pointer makes typeid report the class of the object itself; the static
        // type would be CMacroBase for every row.
        EXPECT_EQ(typeid(*s), classOfKind(rows[i].kind)) << rows[i].stepId;
        EXPECT_EQ(s->GetStepId(), rows[i].stepId);
        // Dialog: filters by class, the dummy never, others by the row.
        const bool expected = rows[i].kind == 6 ? true
                            : rows[i].kind == 7 || rows[i].kind == 0 ? false
                                                                     : (rows[i].hasDialog & 0xFF) != 0;
        // For the other kinds only the low byte of the row's value counts: a value of 0x100 would
        // mean no dialog.
        EXPECT_EQ(s->HasDialog(), expected) << rows[i].stepId;
        EXPECT_EQ(s->GetParamLength(), 0);
    }
}

TEST(MacroStep, KindsOutsideTheTableAndAbsentIds)
{
    // Goes past both ends of the valid range: -1, 0, 21 and 22 must give a dummy that keeps the id
    // 777 but reports target kind 0.
    for (int kind = -1; kind <= 22; ++kind) {
        std::unique_ptr<CMacroBase> s(CMacroBase::CreateOfKind(777, kind));
        EXPECT_EQ(typeid(*s), classOfKind(kind)) << kind;
        EXPECT_EQ(s->GetStepId(), 777);
        EXPECT_EQ(s->TargetKind(), kind >= 1 && kind <= 20 ? kind : 0);
    }
    // 5000 is in the table with kind 0, so it becomes a dummy that still has a name. 99999 is not
    // in the table at all and has none.
    std::unique_ptr<CMacroBase> box(CMacroBase::Create(5000));
    EXPECT_EQ(typeid(*box), typeid(CMacroDummy));
    QV::String name;
    EXPECT_TRUE(box->GetDisplayName(name));
    EXPECT_STREQ(name.text(), macroStepName(5000));

    std::unique_ptr<CMacroBase> absent(CMacroBase::Create(99999));
    EXPECT_EQ(typeid(*absent), typeid(CMacroDummy));
    EXPECT_FALSE(absent->GetDisplayName(name));
    // The same string was filled by the lookup above, so a failed lookup must clear it and not
    // leave the earlier name standing.
    EXPECT_STREQ(name.text(), "");
    // Replaying a step that nobody knows is answered with 1, without a target being involved.
    EXPECT_EQ(absent->Replay(true, false), 1);
}

TEST(MacroStep, ParamBlockCopiesAndBounds)
{
    std::unique_ptr<CMacroBase> s(CMacroBase::Create(502));
    const uint8_t block[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(s->SetParam(block, 5));
    EXPECT_EQ(s->GetParamLength(), 5);

    uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // size goes in as the capacity of the buffer and comes out as the length of the block, but
    // only on success. With room for 4 bytes and a block of 5, both size and buffer stay as they
    // were.
    int size = 4;   // one byte short: nothing copied
    EXPECT_FALSE(s->GetParam(out, &size));
    EXPECT_EQ(size, 4);
    EXPECT_EQ(out[0], 9);
    EXPECT_FALSE(s->GetParam(nullptr, &size));
    size = 8;
    EXPECT_TRUE(s->GetParam(out, &size));
    EXPECT_EQ(size, 5);
    EXPECT_EQ(out[4], 5);
    // Bytes past the block are left alone even though the buffer has room for them.
    EXPECT_EQ(out[5], 9);

    // A length of 0 removes the block even when the pointer is not null, and ParamData then
    // returns null.
    EXPECT_TRUE(s->SetParam(block, 0));
    EXPECT_EQ(s->GetParamLength(), 0);
    EXPECT_EQ(s->ParamData(), nullptr);
}

// The constructor takes wishes, not final values: showDialog is set only if it was asked for and
// the step has a dialog, and hold is dropped for each step tried here. enabled is taken as given.
TEST(MacroTrack, ConstructorRulesForFlags)
{
    struct Case {
        int step;
        bool show, enabled, hold;
        uint8_t wantShow, wantEnabled;
    };
    const Case cases[] = {
        {502, true, true, true, 1, 1},     // filter with dialog keeps show-dialog
        {501, true, true, true, 0, 1},     // filter without dialog never shows one
        {104, true, false, false, 1, 0},   // a document step with a dialog
        {103, true, true, false, 0, 1},    // one without
        {99999, true, true, true, 0, 1},   // unknown id: a dummy, no dialog
        {502, false, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        CMacroCmd t(c.step, c.show, c.enabled, c.hold);
        EXPECT_EQ(t.showDialog, c.wantShow) << c.step;
        EXPECT_EQ(t.enabled, c.wantEnabled) << c.step;
        EXPECT_EQ(t.hold, 0) << c.step;   // no step can hold
        EXPECT_EQ(t.messageOn, 0);
        EXPECT_EQ(t.continueAllowed, 0);
        // The length counts the NUL, so a new track is written with a message length of 1 and not
        // 0.
        EXPECT_EQ(t.message.length(), 1);   // the empty text of a new track
        ASSERT_NE(t.step(), nullptr);
        EXPECT_EQ(t.step()->GetStepId(), c.step);
    }
}

// A clone must share no step and no parameter block with its source, since otherwise changing or
// deleting one recorder would reach into the other.
TEST(MacroTrack, ClonesAreDeep)
{
    CMacro m;
    m.name.assign("\xCF\xB8\xDB");
    m.functionKey = 115;
    m.shift = 1;
    m.tracks.emplace_back(new CMacroCmd(502, true, true, false));
    m.tracks[0]->message.assign("hello");
    m.tracks[0]->messageOn = 1;
    const uint8_t block[3] = {7, 8, 9};
    // Three bytes are set so that the copy can be checked for length, contents and address.
    m.tracks[0]->step()->SetParam(block, 3);

    std::unique_ptr<CMacro> c(m.Clone());
    EXPECT_STREQ(c->name.text(), m.name.text());
    EXPECT_EQ(c->functionKey, 115);
    EXPECT_EQ(c->shift, 1);
    ASSERT_EQ(c->tracks.size(), 1u);
    const CMacroCmd& t = *c->tracks[0];
    EXPECT_NE(t.step(), m.tracks[0]->step());
    EXPECT_NE(t.step()->ParamData(), m.tracks[0]->step()->ParamData());
    // The clone keeps the derived class, so the copy must be made by the step itself or by its
    // kind, not as a plain base object.
    EXPECT_EQ(typeid(*t.step()), typeid(CMacroFilterWithDialog));
    EXPECT_EQ(t.step()->GetParamLength(), 3);
    EXPECT_EQ(t.step()->ParamData()[2], 9);
    EXPECT_STREQ(t.message.text(), "hello");
    EXPECT_EQ(t.messageOn, 1);
    EXPECT_EQ(t.showDialog, 1);
}

} // namespace macro_step_test
