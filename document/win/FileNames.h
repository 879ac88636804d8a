#pragma once
// File names as the shell shows them, and folder listings; DBCS-aware
// (a trail byte of 0x5C is no separator).
#include <string>
#include <vector>

// Adds the names of the folder's files with the extension; answers how many.
int findFilesByExtension(const char* folder, const char* extension, std::vector<std::string>& names);

// Writes the path with every folder and the file in their long form, each
// part's name as the file system has it (never the shell's display name,
// which may hide the extension). False, the buffer untouched, for a null
// pointer or a result that would not fit in `size` bytes with its zero. A
// part that does not exist stays as given.
bool getLongDisplayPath(char* out, const char* path, size_t size = 260);

// Copies text into a buffer of `size` bytes with its zero, at most
// size - 1 bytes and never half a double-byte character; stops at a zero
// in the first `length` bytes. Answers the bytes copied.
size_t copyTextBounded(char* out, size_t size, const char* text, size_t length);

// Paths of more bytes than this do not fit the system's 260-byte buffers:
// they are refused by name, never opened cut.
inline constexpr size_t kMaxPathBytes = 259;

// The text as a message shows it: whole when it has at most `keep` bytes,
// else its first keep / 3 bytes, "..." and its last bytes up to `keep`, so
// that a path keeps its drive and its file's name; never half a
// double-byte character.
std::string cutForMessage(const char* text, size_t keep = 400);

// The position after the last path separator of a CP932 path.
size_t nameOffset(const char* path);
