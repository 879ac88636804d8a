// The main of the panels' Wine tests (the controls, the colour box, the
// palettes and the books): the framework's start without its seams.
#include "framework/tests/TestProgram.h"

int main(int argc, char** argv)
{
    return fw::test::RunTestProgram(argc, argv, false);
}
