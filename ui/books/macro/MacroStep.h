#pragma once
// One recorded step: its id and an opaque parameter block whose layout
// belongs to the command that made it. One class per kind of replay target.
#include <cstdint>

namespace QV {
class ARCBase;
class String;
} // namespace QV

class MacroInArc;

class CMacroBase {
public:
    explicit CMacroBase(int stepId) : stepId_(stepId) {}
    virtual ~CMacroBase();
    CMacroBase(const CMacroBase&) = delete;
    CMacroBase& operator=(const CMacroBase&) = delete;

    int GetStepId() const { return stepId_; }
    // The row's name; false and the empty text when the table lacks the id.
    bool GetDisplayName(QV::String& out) const;
    // The kind whose target this class replays through (0 for nobody).
    virtual int TargetKind() const { return 0; }
    virtual bool HasDialog() const;
    virtual bool CanHold() const { return false; }
    // 1 done or accepted, 2 no target or not its step, 0 failed or stopped.
    virtual int Replay(bool showDialog, bool updateParams);

    // Frees the old block; a length of 0 leaves none.
    bool SetParam(const void* data, uint32_t length);
    // Takes a block already allocated with new[] (null with length 0).
    void AdoptParam(uint8_t* block, uint32_t length);
    int GetParamLength() const { return static_cast<int>(length_); }
    // False when the buffer is null or smaller than the block; nothing copied.
    bool GetParam(void* buffer, int* size) const;
    const uint8_t* ParamData() const { return block_; }

    // A step of the same class, id and block.
    CMacroBase* Clone() const;

    // Step record: id, block length, block bytes.
    bool WriteStep(QV::ARCBase& ar) const;
    // Reads a record; raises the stream error on damage (the block is
    // consumed also for ids the table does not know).
    static CMacroBase* ReadStep(MacroInArc& ar);

    // Never null: kind 0, absent ids and unknown kinds give a CMacroDummy.
    static CMacroBase* Create(int stepId);
    // The class a kind selects; 0 and kinds outside 1 to 20 give a CMacroDummy.
    static CMacroBase* CreateOfKind(int stepId, int kind);
    static int StepFromCommand(int commandId);
    static int KindOfStep(int stepId);
    static bool StepHasDialog(int stepId);

    // Largest block a file may carry.
    static constexpr int32_t kMaxBlock = 16 * 1024 * 1024;

private:
    int stepId_;
    uint8_t* block_ = nullptr;
    uint32_t length_ = 0;
};

// Steps replayed by nobody: kind 0 and ids the table does not know.
class CMacroDummy : public CMacroBase {
public:
    using CMacroBase::CMacroBase;
    bool HasDialog() const override { return false; }
    int Replay(bool, bool) override { return 1; }
};

// Steps handed to the replay target registered for their kind.
class CMacroTargetStep : public CMacroBase {
public:
    CMacroTargetStep(int stepId, int kind) : CMacroBase(stepId), kind_(kind) {}
    int TargetKind() const override { return kind_; }
    int Replay(bool showDialog, bool updateParams) override;

private:
    int kind_;
};

#define TV_MACRO_STEP_CLASS(Name, kind)                                            \
    class Name : public CMacroTargetStep {                                         \
    public:                                                                        \
        explicit Name(int stepId) : CMacroTargetStep(stepId, kind) {}              \
    };
TV_MACRO_STEP_CLASS(CMacroAppMenu, 1)
TV_MACRO_STEP_CLASS(CMacroMainFrameMenu, 2)
TV_MACRO_STEP_CLASS(CMacroChildFrameMenu, 3)
TV_MACRO_STEP_CLASS(CMacroDocMenu, 4)
TV_MACRO_STEP_CLASS(CMacroViewMenu, 5)
TV_MACRO_STEP_CLASS(CMacroToolBox, 8)
TV_MACRO_STEP_CLASS(CMacroColorBox, 9)
TV_MACRO_STEP_CLASS(CMacroBrushBox, 10)
TV_MACRO_STEP_CLASS(CMacroCharPenBox, 11)
TV_MACRO_STEP_CLASS(CMacroOptionBox, 12)
TV_MACRO_STEP_CLASS(CMacroTSampleBox, 13)
TV_MACRO_STEP_CLASS(CMacroTGradBox, 14)
TV_MACRO_STEP_CLASS(CMacroTTextureBox, 15)
TV_MACRO_STEP_CLASS(CMacroLayerBook, 16)
TV_MACRO_STEP_CLASS(CMacroChannelBook, 17)
TV_MACRO_STEP_CLASS(CMacroSelectBook, 18)
TV_MACRO_STEP_CLASS(CMacroUndoBook, 19)
TV_MACRO_STEP_CLASS(CMacroMacroBook, 20)
#undef TV_MACRO_STEP_CLASS

class CMacroFilterWithDialog : public CMacroTargetStep {
public:
    explicit CMacroFilterWithDialog(int stepId) : CMacroTargetStep(stepId, 6) {}
    bool HasDialog() const override { return true; }
};

class CMacroFilterNoDialog : public CMacroTargetStep {
public:
    explicit CMacroFilterNoDialog(int stepId) : CMacroTargetStep(stepId, 7) {}
    bool HasDialog() const override { return false; }
};
