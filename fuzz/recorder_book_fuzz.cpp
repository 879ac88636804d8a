// Loads the first part of the input as a macro file into a recorder book and
// runs the rest as a sequence of edits, drags, recordings and replays whose
// targets answer from the input. Every index the book keeps must stay inside
// it, and the book written afterwards must read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/books/macro/MacroFile.h"
#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroTargets.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/RecorderBook.h"
#include "ui/books/recorder/testing/RecorderBookFixture.h"

namespace {

// Drives one recorder book from a single byte stream and aborts as soon as a rule is broken. The
// main loop takes an operation and its arguments from the stream, and during a replay
// AnsweringTarget takes its answers from the same stream, so a replay changes what the loop reads
// next. After each operation, check tests the book's indices and that no replay is still running.
// Reading past the end gives zeros, so callers need no length test.
struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    int16_t i16()
    {
        // Read in its own statement because the order of two byte() calls within one expression is
        // not fixed. Bytes 2C 01 give 0x012C, or 300.
        const uint8_t lo = byte();
        return static_cast<int16_t>(lo | byte() << 8);
    }
};

class AnsweringTarget : public MacroReplayTarget {
public:
    AnsweringTarget(Input& in, RecorderBook& book) : in_(in), book_(book)
    {
        // Keeps the earlier target of each kind so that the destructor can put it back; otherwise
        // the registry would hold a pointer to a dead local.
        for (int k = 0; k < kMacroKindCount; ++k)
            previous_[k] = registerMacroTarget(k, this);
    }
    ~AnsweringTarget() override
    {
        for (int k = 0; k < kMacroKindCount; ++k)
            registerMacroTarget(k, previous_[k]);
    }
    int ReplayMacroStep(const MacroReplayArgs&) override
    {
        // One byte decides both things: 0x81 (129) tries the edits and answers 129 % 3 = 0. Once
        // the input is used up, steps answer 0 and try no edits.
        const uint8_t b = in_.byte();
        if (b & 0x80) {
            // Everything that changes the book must be refused while it plays.
            if (book_.DeleteCurrent() || book_.NewRecorder() || book_.Paste() || book_.Play(false, false) ||
                book_.beginDrag({0, -1}) || book_.replaceRecorders(MacroList{}))
                std::abort();
        }
        return b % 3;
    }

private:
    Input& in_;
    RecorderBook& book_;
    MacroReplayTarget* previous_[kMacroKindCount];
};

void check(const RecorderBook& book)
{
    const int count = book.recorderCount();
    const RecorderItem cur = book.current();
    // -1 stands for none in both fields. This range test must come first, because the track test
    // below fetches the recorder by this index.
    if (cur.recorder < -1 || cur.recorder >= count || cur.track < -1)
        std::abort();
    if (cur.recorder == -1 && cur.track != -1)
        std::abort();
    if (cur.recorder >= 0 && cur.track >= static_cast<int>(book.recorder(cur.recorder)->tracks.size()))
        std::abort();
    const RecorderItem rec = book.recordingTarget();
    if (rec.recorder < -1 || rec.recorder >= count || rec.track < -1)
        std::abort();
    if (rec.recorder >= 0 && rec.track >= static_cast<int>(book.recorder(rec.recorder)->tracks.size()))
        std::abort();
    // This runs after an operation has returned, so a replay must have ended inside its own call
    // and cleared its pair.
    if (book.playing() || book.playingPair() != RecorderItem{})
        std::abort();
    const int rows = book.rowCount();
    if (rows > 0 && (book.firstVisibleRow() < 0 || book.firstVisibleRow() >= rows))
        std::abort();
}

RecorderItem itemOf(const RecorderBook& book, uint8_t row)
{
    RecorderItem item;
    book.itemOfRow(row, item);
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes, low one first, give the file's length, cut to what is there. Ten bytes
    // starting 05 00 give a 5-byte file and 3 bytes of operations. The test above keeps size - 2
    // from wrapping.
    const size_t fileSize = std::min<size_t>(size - 2, data[0] | data[1] << 8);
    MacroList list;
    readMacroBytes(data + 2, fileSize, list);

    recorder_testing::FlagHost host;
    RecorderBook book;
    // The old sink is put back before returning, since this book is a local.
    MacroStepSink* oldSink = setMacroBook(&book);
    book.appendRecorders(std::move(list));
    book.setRowsPerPage(4);
    Input in{data + 2 + fileSize, size - 2 - fileSize};
    AnsweringTarget target(in, book);

    // Each pass takes at least the operation byte, so the loop ends; an operation cut short runs
    // with zeros as arguments.
    while (in.n) {
        const uint8_t op = in.byte() % 17;
        switch (op) {
        case 0: book.select(itemOf(book, in.byte())); break;
        case 1: book.toggleEnabled(itemOf(book, in.byte())); break;
        case 2: book.toggleShowDialog(itemOf(book, in.byte())); break;
        case 3: book.toggleExpanded(in.byte() - 1); break;
        case 4: {
            book.beginDrag(itemOf(book, in.byte()));
            const int16_t y = in.i16();
            book.drop(book.dropBoundary(y, 300));
            break;
        }
        case 5: book.Cut(); break;
        case 6: book.CopyCurrent(); break;
        case 7: book.Paste(); break;
        case 8: book.DeleteCurrent(); break;
        case 9: book.Duplicate(); break;
        case 10: book.NewRecorder(); break;
        case 11: {
            const uint8_t which = in.byte() % 3;
            if (which == 0)
                book.recordAtRecorder();
            else if (which == 1)
                book.recordAfterTrack();
            else
                book.stopRecording();
            break;
        }
        case 12: {
            // The cast keeps the remainder from going negative: -1 becomes 65535, which gives step
            // 5535.
            const int step = static_cast<uint16_t>(in.i16()) % 6000;
            macroRecordStep(step, data, static_cast<uint32_t>(std::min<size_t>(in.byte() % 8, size)));
            break;
        }
        case 13:
            if (book.select(itemOf(book, in.byte()))) {
                // Both flags are read before Play, whose replay may take further bytes from the
                // same input.
                const bool skipOpen = in.byte() & 1;
                const bool skipSave = in.byte() & 1;
                book.Play(skipOpen, skipSave);
            }
            break;
        case 14: book.ScrollToRow(in.i16()); break;
        case 15: {
            const int16_t x = in.i16();
            const int16_t y = in.i16();
            const RecorderBook::Hit h = book.hitTest(x, y, 280, 300);
            if (h.part != RecorderBook::Part::None && !book.exists(h.item))
                std::abort();
            break;
        }
        case 16: {
            const int key = 113 + in.byte() % 11;
            book.PlayKeyMacro(key, in.byte() & 1);
            break;
        }
        }
        check(book);
    }

    std::vector<uint8_t> written;
    if (!writeMacroBytes(book.recorders(), written))
        std::abort();
    MacroList back;
    if (!readMacroBytes(written.data(), written.size(), back))
        std::abort();
    std::vector<uint8_t> again;
    if (!writeMacroBytes(back, again) || again != written)
        std::abort();
    setMacroBook(oldSink);
    return 0;
}
