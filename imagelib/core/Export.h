#pragma once
// Classes and functions the library exports. Building the library (both the
// static archive and Tarvlib.dll) defines TARVLIB_BUILD; a module that links
// Tarvlib.dll imports them.
#if defined(_WIN32)
#if defined(TARVLIB_BUILD)
#define TARVLIB_API __declspec(dllexport)
#else
#define TARVLIB_API __declspec(dllimport)
#endif
#else
#define TARVLIB_API __attribute__((visibility("default")))
#endif
