/*
 * Holds a recorded step's parameter block and creates, copies, stores and replays steps. The
 * command table gives a step id its kind, and the kind selects the class, so neither is stored in
 * a record. Each step owns its block, and replacing it goes through AdoptParam. Replay passes the
 * block by pointer to the target registered for the kind.
 */
#include "ui/books/macro/MacroStep.h"

#include <cstring>
#include <new>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/String.h"
#include "ui/books/macro/MacroCommandTable.h"
#include "ui/books/macro/MacroInArc.h"
#include "ui/books/macro/MacroTargets.h"

CMacroBase::~CMacroBase() { delete[] block_; }

bool CMacroBase::GetDisplayName(QV::String& out) const
{
    const char* name = macroStepName(stepId_);
    out.assign(name ? name : "");
    return name != nullptr;
}

bool CMacroBase::HasDialog() const { return StepHasDialog(stepId_); }

int CMacroBase::Replay(bool, bool) { return 1; }

bool CMacroBase::SetParam(const void* data, uint32_t length)
{
    uint8_t* fresh = nullptr;
    if (length != 0 && data) {
        fresh = new uint8_t[length];   // before the old block goes, so a failure keeps it
        std::memcpy(fresh, data, length);
    } else {
        length = 0;
    }
    // The copy is complete before the old block is freed, so data may point into the step's own
    // current block.
    AdoptParam(fresh, length);
    return true;
}

void CMacroBase::AdoptParam(uint8_t* block, uint32_t length)
{
    delete[] block_;
    block_ = block;
    length_ = block ? length : 0;
}

bool CMacroBase::GetParam(void* buffer, int* size) const
{
    // The size is capacity on entry and block length on return. With a 12-byte block, a size of 8
    // answers false and stays 8, while 20 succeeds and becomes 12.
    if (!buffer || !size || *size < 0 || static_cast<uint32_t>(*size) < length_)
        return false;
    if (length_)
        std::memcpy(buffer, block_, length_);
    *size = static_cast<int>(length_);
    return true;
}

CMacroBase* CMacroBase::Clone() const
{
    // The class is looked up again from the id, and SetParam gives the copy a block of its own.
    CMacroBase* copy = Create(stepId_);
    try {
        copy->SetParam(block_, length_);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

bool CMacroBase::WriteStep(QV::ARCBase& ar) const
{
    // ReadStep expects this order: a step with an 8-byte block takes 4 + 4 + 8 = 16 bytes.
    QV::writeI32(ar, stepId_);
    QV::writeI32(ar, static_cast<int32_t>(length_));
    if (length_)
        ar.write(block_, static_cast<int32_t>(length_));
    return true;
}

CMacroBase* CMacroBase::ReadStep(MacroInArc& ar)
{
    const int32_t id = ar.readInt32();
    const int32_t length = ar.readInt32();
    // The length comes from the file, so it is checked before it sizes the allocation.
    ar.checkLength(length, kMaxBlock);
    uint8_t* block = nullptr;
    if (length > 0) {
        block = new uint8_t[static_cast<size_t>(length)];
        try {
            ar.read(block, length);
        } catch (...) {
            delete[] block;
            throw;
        }
    }
    // Until AdoptParam takes the block, nothing else owns it, so a failing Create must free it
    // here. An unknown id still gives a dummy that keeps id and block, and writing it again yields
    // the same record.
    CMacroBase* step;
    try {
        step = Create(id);
    } catch (...) {
        delete[] block;
        throw;
    }
    step->AdoptParam(block, static_cast<uint32_t>(length));
    return step;
}

CMacroBase* CMacroBase::Create(int stepId) { return CreateOfKind(stepId, KindOfStep(stepId)); }

CMacroBase* CMacroBase::CreateOfKind(int stepId, int kind)
{
    // These numbers must match the kinds given to the classes in the header, since a step replays
    // through the kind its class carries.
    switch (kind) {
    case 1: return new CMacroAppMenu(stepId);
    case 2: return new CMacroMainFrameMenu(stepId);
    case 3: return new CMacroChildFrameMenu(stepId);
    case 4: return new CMacroDocMenu(stepId);
    case 5: return new CMacroViewMenu(stepId);
    case 6: return new CMacroFilterWithDialog(stepId);
    case 7: return new CMacroFilterNoDialog(stepId);
    case 8: return new CMacroToolBox(stepId);
    case 9: return new CMacroColorBox(stepId);
    case 10: return new CMacroBrushBox(stepId);
    case 11: return new CMacroCharPenBox(stepId);
    case 12: return new CMacroOptionBox(stepId);
    case 13: return new CMacroTSampleBox(stepId);
    case 14: return new CMacroTGradBox(stepId);
    case 15: return new CMacroTTextureBox(stepId);
    case 16: return new CMacroLayerBook(stepId);
    case 17: return new CMacroChannelBook(stepId);
    case 18: return new CMacroSelectBook(stepId);
    case 19: return new CMacroUndoBook(stepId);
    case 20: return new CMacroMacroBook(stepId);
    default: return new CMacroDummy(stepId);
    }
}

int CMacroBase::StepFromCommand(int commandId) { return macroStepFromCommand(commandId); }
int CMacroBase::KindOfStep(int stepId) { return macroKindOfStep(stepId); }
bool CMacroBase::StepHasDialog(int stepId) { return macroStepHasDialog(stepId); }

int CMacroTargetStep::Replay(bool showDialog, bool updateParams)
{
    // The block pointer refers to the step's own memory. A target that calls SetParam on the step
    // frees that memory and must not use args.block afterwards.
    MacroReplayArgs args{GetStepId(), showDialog, updateParams, ParamData(),
                         static_cast<uint32_t>(GetParamLength()), this};
    return macroReplayByKind(kind_, args);
}
