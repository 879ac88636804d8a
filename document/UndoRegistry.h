#pragma once
// Every document's undo ring, for freeing undo memory across documents.
// User-interface thread only.
class UndoRing;

void registerUndoRing(UndoRing* ring);
void unregisterUndoRing(UndoRing* ring);
int undoRingCount();
UndoRing* undoRingAt(int index);

// Drops every redo record, then the oldest record of the ring whose oldest
// is oldest of all (a ring's newest record is kept); false when none.
bool dropOldestUndoStep();
// Empties every ring.
void purgeAllUndo();
