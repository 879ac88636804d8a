/*
 * Gives the scanner code the binary layouts and numbers it shares with a TWAIN manager and source.
 * The records cross that boundary as untyped pointers, so field order, widths and the two-byte
 * packing must stay as they are; the assertions stop the build when a size changes. A triplet
 * combines a data group, a data argument type and a message, and the return codes tell
 * TwainMachine how to move its state.
 */
#pragma once
// The TWAIN protocol's records and constants that the scanner code uses,
// written from the published protocol values. Records are packed on two
// bytes; handles and memory references are pointer-sized, as a 64-bit
// source manager takes them.
#include <cstddef>
#include <cstdint>

namespace twain {

using TW_HANDLE = void*;
using TW_MEMREF = void*;

#pragma pack(push, 2)

// A 16.16 fixed-point number, Whole + Frac / 65536: 300.5 is 300 and 32768, and -0.5 is -1 and
// 32768.
struct TW_FIX32 {
    int16_t Whole;
    uint16_t Frac;
};

struct TW_VERSION {
    uint16_t MajorNum;
    uint16_t MinorNum;
    uint16_t Language;
    uint16_t Country;
    char Info[34];
};

// Names one party of the conversation. TwainMachine keeps one for the application and one for the
// source, and passes the latter as the destination of source triplets.
struct TW_IDENTITY {
    uint32_t Id;
    TW_VERSION Version;
    uint16_t ProtocolMajor;
    uint16_t ProtocolMinor;
    uint32_t SupportedGroups;
    char Manufacturer[34];
    char ProductFamily[34];
    char ProductName[34];
};

// With 8-byte pointers this takes 12 bytes; natural alignment would move hParent and make it 16.
struct TW_USERINTERFACE {
    uint16_t ShowUI;
    uint16_t ModalUI;
    TW_HANDLE hParent;
};

// Packing puts Reserved at offset 2. Count is what remains after an image has been ended, and
// decides between kTransferReady and kSourceEnabled.
struct TW_PENDINGXFERS {
    uint16_t Count;
    uint32_t Reserved;
};

// pEvent points to the window message on Windows; the source writes its own notice into TWMessage.
struct TW_EVENT {
    TW_MEMREF pEvent;
    uint16_t TWMessage;
};

struct TW_STATUS {
    uint16_t ConditionCode;
    uint16_t Reserved;
};

struct TW_CAPABILITY {
    uint16_t Cap;
    uint16_t ConType;
    TW_HANDLE hContainer;
};

struct TW_ONEVALUE {
    uint16_t ItemType;
    uint32_t Item;
};

// Followed by NumItems items of ItemType.
struct TW_ENUMERATION_HEAD {
    // The items start at offset 14, straight after this head. CurrentIndex and DefaultIndex are
    // positions in that list, not values.
    uint16_t ItemType;
    uint32_t NumItems;
    uint32_t CurrentIndex;
    uint32_t DefaultIndex;
};

// ImageWidth and ImageLength are signed, so a negative size can arrive and has to be refused, as
// TwainImage::assign does.
struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    int32_t ImageWidth;
    int32_t ImageLength;
    int16_t SamplesPerPixel;
    int16_t BitsPerSample[8];
    int16_t BitsPerPixel;
    uint16_t Planar;
    int16_t PixelType;
    uint16_t Compression;
};

struct TW_SETUPMEMXFER {
    uint32_t MinBufSize;
    uint32_t MaxBufSize;
    uint32_t Preferred;
};

// Flags tells who owns the memory and whether TheMem is a pointer or a handle.
struct TW_MEMORY {
    uint32_t Flags;
    uint32_t Length;
    TW_MEMREF TheMem;
};

// Describes one strip or tile of a memory transfer. BytesPerRow is the source's own row distance
// and may include padding, unlike TwainImage::rowBytes.
struct TW_IMAGEMEMXFER {
    uint16_t Compression;
    uint32_t BytesPerRow;
    uint32_t Columns;
    uint32_t Rows;
    uint32_t XOffset;
    uint32_t YOffset;
    uint32_t BytesWritten;
    TW_MEMORY Memory;
};

struct TW_ELEMENT8 {
    uint8_t Index;
    uint8_t Channel1;
    uint8_t Channel2;
    uint8_t Channel3;
};

// The table has room for 256 entries whatever NumColors says, which makes 4 + 256 * 4 = 1028
// bytes.
struct TW_PALETTE8 {
    uint16_t NumColors;
    uint16_t PaletteType;
    TW_ELEMENT8 Colors[256];
};

#pragma pack(pop)

// Sizes with a handle or reference are stated relative to the pointer size, so the checks hold for
// 32-bit and 64-bit builds alike.
constexpr size_t kPtr = sizeof(void*);
static_assert(sizeof(TW_FIX32) == 4);
static_assert(sizeof(TW_VERSION) == 42);
static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(sizeof(TW_USERINTERFACE) == 4 + kPtr);
static_assert(sizeof(TW_PENDINGXFERS) == 6);
static_assert(sizeof(TW_EVENT) == kPtr + 2);
static_assert(sizeof(TW_STATUS) == 4);
static_assert(sizeof(TW_CAPABILITY) == 4 + kPtr);
static_assert(sizeof(TW_ONEVALUE) == 6);
static_assert(sizeof(TW_ENUMERATION_HEAD) == 14);
static_assert(sizeof(TW_IMAGEINFO) == 42);
static_assert(sizeof(TW_SETUPMEMXFER) == 12);
static_assert(sizeof(TW_MEMORY) == 8 + kPtr);
static_assert(sizeof(TW_IMAGEMEMXFER) == 26 + sizeof(TW_MEMORY));
static_assert(sizeof(TW_ELEMENT8) == 4);
static_assert(sizeof(TW_PALETTE8) == 1028);

// Data groups.
constexpr uint32_t DG_CONTROL = 0x0001;
constexpr uint32_t DG_IMAGE = 0x0002;

// Data argument types.
constexpr uint16_t DAT_CAPABILITY = 0x0001;
constexpr uint16_t DAT_EVENT = 0x0002;
constexpr uint16_t DAT_IDENTITY = 0x0003;
constexpr uint16_t DAT_PARENT = 0x0004;
constexpr uint16_t DAT_PENDINGXFERS = 0x0005;
constexpr uint16_t DAT_SETUPMEMXFER = 0x0006;
constexpr uint16_t DAT_STATUS = 0x0008;
constexpr uint16_t DAT_USERINTERFACE = 0x0009;
// The types from here on go with DG_IMAGE, the ones above with DG_CONTROL.
constexpr uint16_t DAT_IMAGEINFO = 0x0101;
constexpr uint16_t DAT_IMAGEMEMXFER = 0x0103;
constexpr uint16_t DAT_IMAGENATIVEXFER = 0x0104;
constexpr uint16_t DAT_PALETTE8 = 0x0109;

// Messages.
constexpr uint16_t MSG_NULL = 0x0000;
constexpr uint16_t MSG_GET = 0x0001;
constexpr uint16_t MSG_GETCURRENT = 0x0002;
constexpr uint16_t MSG_GETDEFAULT = 0x0003;
constexpr uint16_t MSG_SET = 0x0006;
constexpr uint16_t MSG_RESET = 0x0007;
// This and MSG_CLOSEDSREQ come from the source through TW_EVENT::TWMessage; the program does not
// send them.
constexpr uint16_t MSG_XFERREADY = 0x0101;
constexpr uint16_t MSG_CLOSEDSREQ = 0x0102;
constexpr uint16_t MSG_OPENDSM = 0x0301;
constexpr uint16_t MSG_CLOSEDSM = 0x0302;
constexpr uint16_t MSG_OPENDS = 0x0401;
constexpr uint16_t MSG_CLOSEDS = 0x0402;
constexpr uint16_t MSG_USERSELECT = 0x0403;
constexpr uint16_t MSG_DISABLEDS = 0x0501;
constexpr uint16_t MSG_ENABLEDS = 0x0502;
constexpr uint16_t MSG_PROCESSEVENT = 0x0601;
constexpr uint16_t MSG_ENDXFER = 0x0701;

// Return codes.
constexpr uint16_t TWRC_SUCCESS = 0;
constexpr uint16_t TWRC_FAILURE = 1;
constexpr uint16_t TWRC_CHECKSTATUS = 2;
constexpr uint16_t TWRC_CANCEL = 3;
constexpr uint16_t TWRC_DSEVENT = 4;
constexpr uint16_t TWRC_NOTDSEVENT = 5;
// A completed image transfer answers this, not TWRC_SUCCESS, so TwainMachine::send returns false
// for it and the caller has to look at the return code.
constexpr uint16_t TWRC_XFERDONE = 6;

// Containers and item types.
constexpr uint16_t TWON_ENUMERATION = 4;
constexpr uint16_t TWON_ONEVALUE = 5;
constexpr uint16_t TWTY_INT8 = 0;
constexpr uint16_t TWTY_INT16 = 1;
constexpr uint16_t TWTY_INT32 = 2;
constexpr uint16_t TWTY_UINT8 = 3;
constexpr uint16_t TWTY_UINT16 = 4;
constexpr uint16_t TWTY_UINT32 = 5;
constexpr uint16_t TWTY_FIX32 = 7;

// Capabilities.
constexpr uint16_t ICAP_UNITS = 0x0102;
constexpr uint16_t ICAP_XFERMECH = 0x0103;
constexpr uint16_t ICAP_XRESOLUTION = 0x1118;
constexpr uint16_t ICAP_YRESOLUTION = 0x1119;
constexpr uint16_t ICAP_PIXELFLAVOR = 0x111f;
constexpr uint16_t ICAP_BITDEPTH = 0x112b;

constexpr uint16_t TWSX_NATIVE = 0;
constexpr uint16_t TWSX_FILE = 1;
constexpr uint16_t TWSX_MEMORY = 2;

// Signed, to match the type of TW_IMAGEINFO::PixelType.
constexpr int16_t TWPT_BW = 0;
constexpr int16_t TWPT_GRAY = 1;
constexpr int16_t TWPT_RGB = 2;
constexpr int16_t TWPT_PALETTE = 3;

constexpr uint16_t TWUN_INCHES = 0;
constexpr uint16_t TWUN_CENTIMETERS = 1;
constexpr uint16_t TWUN_PICAS = 2;
constexpr uint16_t TWUN_POINTS = 3;
constexpr uint16_t TWUN_TWIPS = 4;
constexpr uint16_t TWUN_PIXELS = 5;

// Single bits that can be combined: memory owned by the application and passed as a pointer is
// 0x0009.
constexpr uint32_t TWMF_APPOWNS = 0x0001;
constexpr uint32_t TWMF_POINTER = 0x0008;

}  // namespace twain
