#pragma once
// The shape base: every shape interface derives from it virtually, so a
// shape that implements two interfaces has one name and one parameter
// block. It adds nothing to the tool object.
#include "engine/tools/ToolObject.h"

namespace QV {

class Pinsel::FormBase : public Pinsel::Obj {
public:
    FormBase() = default;
};

} // namespace QV
