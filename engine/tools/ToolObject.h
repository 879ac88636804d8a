#pragma once
// The object model of everything the engine drives: an event interface and
// a named object with a parameter block read and written through an
// archive.
#include <cstdint>

#include "engine/tools/Pinsel.h"
#include "engine/tiles/String.h"

namespace QV {

class ARCBase;

class Pinsel::Evt {
public:
    Evt() = default;
    Evt(const Evt&) = delete;
    Evt& operator=(const Evt&) = delete;
    virtual ~Evt() = default;

    virtual void mouseDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void mouseUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void doubleClick(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void rightDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void rightUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    // Never called by the engine.
    virtual void reserved(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void mouseMove(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) {}
    virtual void keyDown(void*, Pinsel*, int, int) {}
    virtual void keyUp(void*, Pinsel*, int, int) {}
    virtual void idle(void*, Pinsel*) {}
    virtual void timer(void*, Pinsel*) {}
    // Whether the next timer event has work that no other event brings (a
    // preview due after a pause, a stamp repeated at rest): the host keeps
    // its timer running while the engine says so.
    virtual bool waitsOnTimer() const { return false; }
};

class Pinsel::Obj : public Pinsel::Evt {
public:
    Obj() = default;

    // The settings record and its size; none in the base.
    virtual void* getParam(int* size);
    virtual void paramChanged() {}
    // Reads exactly the record's size, then paramChanged.
    virtual void loadParam(ARCBase& archive);
    virtual void saveParam(ARCBase& archive);
    virtual void clearInput(Pinsel*) {}
    virtual void setInput(Pinsel*, FBitmap*) {}
    virtual bool isComplete(Pinsel*) { return true; }
    virtual bool extraQuery(Pinsel*) { return false; }
    virtual bool beginApply(void*, Pinsel*) { return true; }
    virtual void endApply(void*, Pinsel*) {}

    // The display name.
    String name;
};

} // namespace QV
