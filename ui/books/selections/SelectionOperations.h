#pragma once
// The selection book's document operations: named copies of the selection
// kept in the document's "Select" group. Each answers 1 (done) or 2.
class DocImage;
class TvkPinsel;

namespace tv::books::selections {

constexpr int kDone = 1;
constexpr int kNotDone = 2;

// Appends a copy of the selection (or of the float's mask) named after the
// active layer; the first entry of an empty book becomes the remembered
// row. No undo record; the document is marked modified.
int RecordSelection(DocImage* image, TvkPinsel* engine);
// Makes the remembered row's entry the selection, one undo step.
int RecallSelection(DocImage* image, TvkPinsel* engine);
// Deletes the remembered row's entry and moves the row as the list does.
int DeleteSelection(DocImage* image);

// Whether the commands may run (the menu's greying).
bool CanRecordSelection(const DocImage* image, const TvkPinsel* engine);
bool HasSelectedEntry(const DocImage* image);

// The remembered row, checked against the entries.
int SelectedEntryRow(const DocImage* image);

// The book's steps by code (1300 record, 1301 recall, 1302 delete); 2 for
// any other code.
int RunSelectionStep(int step, DocImage* image, TvkPinsel* engine);

}   // namespace tv::books::selections
