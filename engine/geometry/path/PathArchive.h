#pragma once
// The record of a path set inside native documents and copies: the element
// head, the path set body and the element frames, 32-bit little-endian.
#include <cstdint>

namespace QV {
class ARCBase;
class RootPath;
}

namespace QV::FStroke {

class Base;
class Basis;

// An element's save index when it belongs to set, else -1.
void writeRef(ARCBase& archive, const Base* element, const Basis* set);
// Fields common to every element record, up to the end of the head.
void writeHead(ARCBase& archive, const Base& element, const Basis* set);

// One record (head and body) into a new path set. Anything malformed is
// refused with the stream error; nothing built survives a failure.
Basis* readBasis(ARCBase& archive);
// A copy made through the record; null on failure.
RootPath* copyBasis(RootPath* path);
// Gives the document root its path reader and copier.
void installDocumentPaths();
// Element frames of unknown type skipped since the last call.
int takeSkippedPathFrames();

} // namespace QV::FStroke
