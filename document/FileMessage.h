#pragma once
// A failure message about one file, with the file's path on a line of its
// own above it, so that a box among several names the file it is about.
#include <string>

std::string namedFileMessage(const std::string& path, const char* text);
