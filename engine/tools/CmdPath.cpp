/*
 * Supplies the concrete path command for each path tool: a tool's constructor allocates one and
 * passes it to the CmdPath base, which keeps the pointer until its destructor deletes it.
 */
#include "engine/tools/CmdPath.h"

#include "engine/geometry/path/tools/CmdBezIn.h"
#include "engine/geometry/path/tools/CmdEdit.h"
#include "engine/geometry/path/tools/CmdPtDel.h"
#include "engine/geometry/path/tools/CmdPtIns.h"
#include "engine/geometry/path/tools/CmdRect.h"

namespace QV {

// The pointer was taken over in the constructor, so no other owner may delete it; a null pointer
// is harmless here.
Pinsel::CmdPath::~CmdPath() { delete pathCommand; }

Pinsel::CmdPathBezCut::CmdPathBezCut() : CmdPath(new FStroke::CmdBezCut) {}
Pinsel::CmdPathEdit::CmdPathEdit() : CmdPath(new FStroke::CmdEdit(false, false)) {}
Pinsel::CmdPathEditObject::CmdPathEditObject() : CmdPath(new FStroke::CmdEditObject) {}
Pinsel::CmdPathRect::CmdPathRect() : CmdPath(new FStroke::CmdRect) {}
Pinsel::CmdPathOval::CmdPathOval() : CmdPath(new FStroke::CmdOval) {}
Pinsel::CmdPathBezIn::CmdPathBezIn() : CmdPath(new FStroke::CmdBezIn) {}
Pinsel::CmdPathPtIns::CmdPathPtIns() : CmdPath(new FStroke::CmdPtIns(false)) {}
Pinsel::CmdPathPtDel::CmdPathPtDel() : CmdPath(new FStroke::CmdPtDel) {}
Pinsel::CmdPathEditHandle::CmdPathEditHandle() : CmdPath(new FStroke::CmdEditHandle) {}

} // namespace QV
