// The block pools and rings, in the engine's construction order.
#include "engine/tiles/BlockStore.h"

namespace QV {
namespace {

BlockPool gPool16(8192);
BlockPool gPool8(4096);
BlockRing gRing16;
BlockRing gRing8;
std::mutex gMutex16;
std::mutex gMutex8;
BlockStore gStore16(gPool16, gRing16, gMutex16);
BlockStore gStore8(gPool8, gRing8, gMutex8);

} // namespace

BlockStore& store16() { return gStore16; }
BlockStore& store8() { return gStore8; }

} // namespace QV
