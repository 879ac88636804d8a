// The program's entry: runs the one registered application object.
#include "framework/App.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return fw::AfxWinMain(instance, cmdLine, cmdShow);
}
