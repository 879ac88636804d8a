#pragma once
// What the program registers before its application starts: every command
// library's filter commands and the seams their dialogs read through. A test
// of the whole program's menus registers the same.
void registerProgramCommands();
