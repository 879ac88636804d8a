#pragma once
// The path tools as engine commands: each owns its path command, which the
// engine hands to its drafter; the events themselves go there, not here.
#include "engine/geometry/path/Cmd.h"
#include "engine/tools/Cmd.h"

namespace QV {

class Pinsel::CmdPath : public Pinsel::Cmd {
public:
    // Takes the path command over.
    explicit CmdPath(FStroke::Cmd* command) : pathCommand(command) {}
    ~CmdPath() override;

    bool isBusy() const override { return pathCommand && pathCommand->busy != 0; }
    FStroke::Cmd* pathObject() const override { return pathCommand; }

    FStroke::Cmd* pathCommand;
};

class Pinsel::CmdPathBezCut : public Pinsel::CmdPath {
public:
    CmdPathBezCut();
};

class Pinsel::CmdPathEdit : public Pinsel::CmdPath {
public:
    CmdPathEdit();
};

class Pinsel::CmdPathEditObject : public Pinsel::CmdPath {
public:
    CmdPathEditObject();
};

class Pinsel::CmdPathRect : public Pinsel::CmdPath {
public:
    CmdPathRect();
};

class Pinsel::CmdPathOval : public Pinsel::CmdPath {
public:
    CmdPathOval();
};

class Pinsel::CmdPathBezIn : public Pinsel::CmdPath {
public:
    CmdPathBezIn();
};

class Pinsel::CmdPathPtIns : public Pinsel::CmdPath {
public:
    CmdPathPtIns();
};

class Pinsel::CmdPathPtDel : public Pinsel::CmdPath {
public:
    CmdPathPtDel();
};

class Pinsel::CmdPathEditHandle : public Pinsel::CmdPath {
public:
    CmdPathEditHandle();
};

} // namespace QV
