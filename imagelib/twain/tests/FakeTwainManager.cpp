// The tests' source manager: plays the one source of its script and records
// every triplet. Built under both names the library looks for, and once
// without its entry point.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "imagelib/twain/tests/FakeTwainScript.h"

using namespace twain;
using faketwain::Script;

namespace {

// Plays a source manager and its one source from this global script, which the tests reach through
// TvTwainScript. DSM_Entry takes each triplet, answers it with a scripted failure or hands it to
// play, then logs the outcome. The source speaks through posted window messages: enabling it, or
// running out of pending images, posts one, and the DAT_EVENT that brings it back uses up the next
// scripted event. An MSG_XFERREADY event sets the pending count, without which there is no current
// image to describe or transfer.
Script script;

// Null while nothing is pending or once the scripted images run out; callers turn that into a
// failure, or into a bit depth of 0.
faketwain::Image* current()
{
    if (script.pending < 1 || script.nextImage >= script.imageCount)
        return nullptr;
    return &script.images[script.nextImage];
}

// The message carries no data: which event it stands for is settled when DAT_EVENT receives it.
void postEvent()
{
    if (script.enabled && script.parent && script.nextEvent < script.eventCount)
        PostMessageA(script.parent, faketwain::kEventMessage, 0, 0);
}

void fillIdentity(TW_IDENTITY* id)
{
    std::memset(id, 0, sizeof *id);
    id->Id = 1;
    id->Version.MajorNum = 1;
    id->ProtocolMajor = 1;
    id->ProtocolMinor = 6;
    id->SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::memcpy(id->Manufacturer, script.manufacturer, sizeof id->Manufacturer);
    std::memcpy(id->ProductFamily, script.family, sizeof id->ProductFamily);
    std::memcpy(id->ProductName, script.product, sizeof id->ProductName);
}

// A container of the current value, as a source hands it out.
HGLOBAL oneValue(uint16_t type, uint32_t item)
{
    // Nothing here frees the block; it belongs to whoever asked for the value.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(TW_ONEVALUE));
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    const TW_ONEVALUE v{type, item};
    std::memcpy(p, &v, sizeof v);
    GlobalUnlock(h);
    return h;
}

// Three items with the value in the middle, current.
HGLOBAL enumeration(uint16_t type, uint32_t item)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(TW_ENUMERATION_HEAD) + 12);
    auto* p = static_cast<uint8_t*>(GlobalLock(h));
    // Three items, current index 1, default index 0. The neighbours are 0, so a reader that takes
    // the first item instead of the current one gets a wrong value.
    const TW_ENUMERATION_HEAD head{type, 3, 1, 0};
    std::memcpy(p, &head, sizeof head);
    const uint32_t items[3] = {0, item, 0};
    std::memcpy(p + sizeof head, items, sizeof items);
    GlobalUnlock(h);
    return h;
}

// Packs the whole part into the low half and the fraction into the high half, so 300.5 (fraction
// 0x8000) becomes 0x8000012C. The step through uint16_t keeps a negative whole part from spreading
// its sign into the fraction.
uint32_t fix(TW_FIX32 f)
{
    return uint32_t(uint16_t(f.Whole)) | uint32_t(f.Frac) << 16;
}

uint16_t capability(uint16_t msg, TW_CAPABILITY* cap)
{
    if (msg == MSG_SET) {
        auto* p = static_cast<const uint8_t*>(GlobalLock(cap->hContainer));
        TW_ONEVALUE v{};
        if (p)
            std::memcpy(&v, p, sizeof v);
        GlobalUnlock(cap->hContainer);
        // The mask has one bit per mechanism. The flatbed's is 5, native (0) and memory (2), so
        // setting 1 fails and the earlier mechanism stays.
        if (cap->Cap != ICAP_XFERMECH || !(script.mechanisms & (1u << v.Item)))
            return TWRC_FAILURE;
        script.mechanism = uint16_t(v.Item);
        return TWRC_SUCCESS;
    }
    if (msg != MSG_GETCURRENT)
        return TWRC_FAILURE;
    const faketwain::Image* img = current();
    switch (cap->Cap) {
    case ICAP_BITDEPTH:
        cap->ConType = TWON_ONEVALUE;
        cap->hContainer = oneValue(TWTY_UINT16, img ? img->bitDepth : 0);
        return TWRC_SUCCESS;
    case ICAP_UNITS:
        cap->ConType = TWON_ONEVALUE;
        cap->hContainer = oneValue(TWTY_UINT16, script.units);
        return TWRC_SUCCESS;
    case ICAP_PIXELFLAVOR:
        cap->ConType = TWON_ONEVALUE;
        cap->hContainer = oneValue(TWTY_UINT16, script.pixelFlavor);
        return TWRC_SUCCESS;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
        const uint32_t v = fix(cap->Cap == ICAP_XRESOLUTION ? script.xres : script.yres);
        cap->ConType = script.resolutionAsEnumeration ? TWON_ENUMERATION : TWON_ONEVALUE;
        cap->hContainer = script.resolutionAsEnumeration ? enumeration(TWTY_FIX32, v) : oneValue(TWTY_FIX32, v);
        return TWRC_SUCCESS;
    }
    default:
        return TWRC_FAILURE;
    }
}

// Sends the next run of rows of the current image. rowsSent carries the position from call to call
// and goes back to 0 when an event announces images or a transfer is ended or reset.
uint16_t memoryBuffer(TW_IMAGEMEMXFER* mx)
{
    const faketwain::Image* img = current();
    if (!img)
        return TWRC_FAILURE;
    // A scripted cancel or failure comes before any row is sent.
    if (img->result != TWRC_XFERDONE)
        return img->result;
    const int height = img->info.ImageLength;
    // As many whole rows as fit the preferred size, but at least one. With 4096 bytes and a stride
    // of 30 that is 136 rows; an image of 200 rows arrives as 136 and then 64.
    const int perBuffer = std::max<int>(1, int(script.preferred / std::max<uint32_t>(1, img->rowStride)));
    const int rows = std::max(0, std::min(perBuffer, height - script.rowsSent));
    const uint32_t bytes = uint32_t(rows) * img->rowStride;
    // Fails instead of writing past the length the caller gave for its buffer.
    if (bytes > mx->Memory.Length || !mx->Memory.TheMem)
        return TWRC_FAILURE;
    if (bytes)
        std::memcpy(mx->Memory.TheMem, img->rows + size_t(script.rowsSent) * img->rowStride, bytes);
    mx->Compression = 0;
    mx->BytesPerRow = img->rowStride;
    mx->Columns = uint32_t(img->info.ImageWidth);
    mx->Rows = uint32_t(rows);
    mx->XOffset = 0;
    mx->YOffset = uint32_t(script.rowsSent);
    mx->BytesWritten = bytes;
    // Falsifies one field of the record after the rows are copied, so the data stays intact and
    // only its description lies. Buffers count from 0 within an image, and -1 matches none.
    if (script.buffers == script.tamperBuffer) {
        uint32_t* field = nullptr;
        switch (script.tamperField) {
        case faketwain::kBytesPerRow: field = &mx->BytesPerRow; break;
        case faketwain::kColumns: field = &mx->Columns; break;
        case faketwain::kRows: field = &mx->Rows; break;
        case faketwain::kXOffset: field = &mx->XOffset; break;
        case faketwain::kYOffset: field = &mx->YOffset; break;
        case faketwain::kBytesWritten: field = &mx->BytesWritten; break;
        default: break;
        }
        if (field)
            *field = script.tamperValue;
    }
    script.rowsSent += rows;
    ++script.buffers;
    // Done comes with the last rows themselves, not with an extra empty buffer.
    return script.rowsSent >= height ? TWRC_XFERDONE : TWRC_SUCCESS;
}

// Runs only with non-null data and when no scripted failure matched, so a triplet made to fail
// leaves the played state unchanged.
uint16_t play(uint32_t group, uint16_t dat, uint16_t msg, void* data)
{
    if (group == DG_CONTROL) {
        switch (dat) {
        case DAT_STATUS:
            static_cast<TW_STATUS*>(data)->ConditionCode = script.condition;
            return TWRC_SUCCESS;
        case DAT_PARENT:
            if (msg == MSG_OPENDSM)
                script.parent = *static_cast<HWND*>(data);
            return TWRC_SUCCESS;
        case DAT_IDENTITY:
            if (msg == MSG_OPENDS || msg == MSG_GETDEFAULT || msg == MSG_USERSELECT)
                fillIdentity(static_cast<TW_IDENTITY*>(data));
            return TWRC_SUCCESS;
        case DAT_CAPABILITY:
            return capability(msg, static_cast<TW_CAPABILITY*>(data));
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS) {
                script.parent = static_cast<HWND>(static_cast<TW_USERINTERFACE*>(data)->hParent);
                script.enabled = true;
                postEvent();
            } else if (msg == MSG_DISABLEDS) {
                script.enabled = false;
                MSG m;
                // Removes event messages still queued for the window, so that none posted before
                // the disabling turns up later; other messages stay in the queue.
                while (script.parent &&
                       PeekMessageA(&m, script.parent, faketwain::kEventMessage, faketwain::kEventMessage, PM_REMOVE)) {
                }
            }
            return TWRC_SUCCESS;
        case DAT_EVENT: {
            auto* ev = static_cast<TW_EVENT*>(data);
            const MSG* m = static_cast<const MSG*>(ev->pEvent);
            ev->TWMessage = MSG_NULL;
            // Any other window message is handed back as not the source's, for the program to
            // dispatch itself.
            if (!m || m->message != faketwain::kEventMessage)
                return TWRC_NOTDSEVENT;
            // The source's own message with nothing left to say is still claimed, with MSG_NULL as
            // its content.
            if (!script.enabled || script.nextEvent >= script.eventCount)
                return TWRC_DSEVENT;
            const faketwain::Event& e = script.events[script.nextEvent++];
            ev->TWMessage = e.message;
            if (e.message == MSG_XFERREADY) {
                // nextImage is not reset here: a second batch goes on with the images after the
                // first.
                script.pending = e.pending;
                script.rowsSent = script.buffers = 0;
            }
            return TWRC_DSEVENT;
        }
        case DAT_PENDINGXFERS: {
            auto* p = static_cast<TW_PENDINGXFERS*>(data);
            // Ending a transfer with nothing pending matches neither branch and fails, while a
            // reset succeeds even then.
            if (msg == MSG_ENDXFER && script.pending > 0) {
                --script.pending;
                ++script.nextImage;
            } else if (msg == MSG_RESET) {
                // Skips the dropped images: with 3 pending at image 1, the next batch starts at
                // image 4.
                script.nextImage += script.pending;
                script.pending = 0;
            } else {
                return TWRC_FAILURE;
            }
            script.rowsSent = script.buffers = 0;
            p->Count = uint16_t(script.pending);
            // With the batch finished, the source goes on to its next scripted event, such as
            // another batch or a close request.
            if (script.pending == 0)
                postEvent();
            return TWRC_SUCCESS;
        }
        case DAT_SETUPMEMXFER: {
            auto* s = static_cast<TW_SETUPMEMXFER*>(data);
            s->MinBufSize = 1;
            s->MaxBufSize = script.preferred * 2;
            s->Preferred = script.preferred;
            return TWRC_SUCCESS;
        }
        default:
            return TWRC_FAILURE;
        }
    }
    if (group != DG_IMAGE || msg != MSG_GET)
        return TWRC_FAILURE;
    switch (dat) {
    case DAT_IMAGEINFO:
        if (!current())
            return TWRC_FAILURE;
        *static_cast<TW_IMAGEINFO*>(data) = current()->info;
        return TWRC_SUCCESS;
    case DAT_PALETTE8:
        if (script.paletteFails)
            return TWRC_FAILURE;
        *static_cast<TW_PALETTE8*>(data) = script.palette;
        return TWRC_SUCCESS;
    case DAT_IMAGENATIVEXFER: {
        const faketwain::Image* img = current();
        if (!img)
            return TWRC_FAILURE;
        if (img->result != TWRC_XFERDONE)
            return img->result;
        // A new block for each transfer; the caller receives the handle and has to free it.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, img->dibSize);
        std::memcpy(GlobalLock(h), img->dib, img->dibSize);
        GlobalUnlock(h);
        *static_cast<TW_HANDLE*>(data) = h;
        return TWRC_XFERDONE;
    }
    case DAT_IMAGEMEMXFER:
        return memoryBuffer(static_cast<TW_IMAGEMEMXFER*>(data));
    default:
        return TWRC_FAILURE;
    }
}

}  // namespace

extern "C" {

// Hands out the live script, not a copy, so a test's change counts from the next triplet on.
__declspec(dllexport) Script* TvTwainScript() { return &script; }

#if defined(TV_FAKE_TWAIN_NO_ENTRY)
// The same manager under another name: the library finds no entry.
#define DSM_Entry TvNotTheEntry
#endif
// The manager's single entry point. The order matters: the answer comes first, then the detail is
// read from the caller's data, so the log shows what play wrote there.
__declspec(dllexport) uint16_t WINAPI DSM_Entry(TW_IDENTITY*, TW_IDENTITY* dest, uint32_t group, uint16_t dat,
                                                uint16_t msg, void* data)
{
    uint16_t rc = TWRC_FAILURE;
    bool failed = false;
    // The loop runs to the end, so when several entries match, the last one's code is used.
    for (int i = 0; i < script.failCount; ++i) {
        const faketwain::Fail& f = script.fails[i];
        if (f.group == group && f.dat == dat && f.msg == msg) {
            rc = f.rc;
            failed = true;
        }
    }
    if (!failed)
        rc = data ? play(group, dat, msg, data) : TWRC_FAILURE;
    uint32_t detail = 0;
    if (dat == DAT_CAPABILITY && data) {
        const auto* cap = static_cast<const TW_CAPABILITY*>(data);
        detail = uint32_t(cap->Cap) << 16;
        // The container is still the caller's and is only read here. Setting ICAP_XFERMECH
        // (0x0103) to 2 logs 0x01030002.
        if (msg == MSG_SET && cap->hContainer) {
            TW_ONEVALUE v{};
            if (const void* p = GlobalLock(cap->hContainer)) {
                std::memcpy(&v, p, sizeof v);
                GlobalUnlock(cap->hContainer);
            }
            detail |= v.Item & 0xffff;
        }
    } else if (dat == DAT_EVENT && data) {
        detail = static_cast<const TW_EVENT*>(data)->TWMessage;
    }
    // The status question leaves the condition alone, since it asks about the triplet before it.
    // Only TWRC_FAILURE sets 1; a cancel counts as no error condition.
    if (dat != DAT_STATUS)
        script.condition = rc == TWRC_FAILURE ? 1 : 0;
    // Once the log is full, later triplets are still answered but no longer recorded.
    if (script.logCount < faketwain::kMaxLog)
        script.log[script.logCount++] =
            faketwain::Triplet{group, dat, msg, dest != nullptr, rc, uint16_t(script.pending), detail};
    return rc;
}
}
