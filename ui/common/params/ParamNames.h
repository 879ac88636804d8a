#pragma once
// Names of parameter-set files as the user types them, and the paths made of
// them. Names are CP932: every scan steps over double-byte characters, whose
// trail byte may be a backslash or an ASCII letter.
#include <string>

constexpr size_t kMaxParamPath = 259;

// A name that stays a plain file in the folder: not empty, no '\\', '/', ':'
// or control character, no device name (with or without an extension), and
// folder + name + extension within the path limit.
bool paramNameAcceptable(const std::string& folder, const std::string& name, const std::string& ext);
// Whether the name's own extension is `ext` (with its dot), any ASCII case.
bool paramNameHasExtension(const std::string& name, const std::string& ext);
// Save: folder + name, with the extension added unless the name has it.
std::string paramSavePath(const std::string& folder, const std::string& name, const std::string& ext);
// Load and delete: folder + name + extension.
std::string paramLoadPath(const std::string& folder, const std::string& name, const std::string& ext);
// ASCII letters upper-cased, trail bytes of double-byte characters kept.
std::string paramUpperName(const std::string& name);
// The name without its folder and extension.
std::string paramFileTitle(const std::string& path);
