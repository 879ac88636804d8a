#pragma once
// Commands: what the engine holds as its current tool. The standard command
// binds a gesture, a shape and a compose; the text tool's command hands its
// press to the host.
#include <cstdint>

#include "engine/tools/ToolObject.h"

namespace QV {

namespace FStroke {
class Cmd;
}

class Pinsel::Cmd : public Pinsel::Obj {
public:
    explicit Cmd(Compose* c = nullptr) : compose(c) {}

    virtual bool isBusy() const { return false; }
    virtual UI* gesture() const { return nullptr; }
    virtual FormBase* form() const { return nullptr; }
    // The compose's answer; false without one.
    virtual bool allowsFloatDrag(Pinsel* engine);
    // Whether the compose changes pixels (paint, erase, filter).
    virtual bool paintsPixels() const;
    // Non-null only for path tools.
    virtual FStroke::Cmd* pathObject() const { return nullptr; }

    Compose* compose;   // not owned
};

class Pinsel::CmdStd : public Pinsel::Cmd {
public:
    CmdStd(Compose* c, UI* g, FormBase* f) : Cmd(c), gestureObj(g), formObj(f) {}

    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void doubleClick(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void rightDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void rightUp(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void reserved(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    void keyDown(void* c, Pinsel* e, int key, int flags) override;
    void keyUp(void* c, Pinsel* e, int key, int flags) override;
    void idle(void* c, Pinsel* e) override;
    void timer(void* c, Pinsel* e) override;

    bool isBusy() const override;
    bool waitsOnTimer() const override;
    UI* gesture() const override { return gestureObj; }
    FormBase* form() const override { return formObj; }

    UI* gestureObj;      // not owned
    FormBase* formObj;   // not owned

private:
    // Makes the shape and compose current; false when one is missing.
    bool makeCurrent(Pinsel* engine);
};

class Pinsel::CmdMoveSelection : public Pinsel::Cmd {
public:
    CmdMoveSelection() = default;
    // Lets the host open its text entry at the point.
    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override;
    bool allowsFloatDrag(Pinsel*) override { return true; }

    void* word1 = nullptr;
    void* word2 = nullptr;
};

} // namespace QV
