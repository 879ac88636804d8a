#pragma once
// The hand-over from a second start: execute transactions of 260-byte
// path buffers to the first instance's service.
#include <windows.h>
#include <ddeml.h>

#include <string>
#include <vector>

inline constexpr char kDdeService[] = "Tarvelin2";
inline constexpr char kDdeTopic[] = "Data";
inline constexpr size_t kDdePathSize = 260;

// Execute data beyond this are not read (a path never comes near it).
inline constexpr DWORD kDdeMaxExecuteSize = 32768;

// One argument as it is sent: one leading '-' or '/' dropped; a 260-byte
// buffer when it fits, else the whole text with its zero, never cut.
std::vector<BYTE> ddeExecuteData(const char* argument);

// Execute data as a path: the text up to the first zero or the data's end,
// whole. False for empty data.
bool ddePathFromData(const BYTE* data, DWORD size, std::string& out);

// How long one hand-over transaction waits: 30 s, or less when the
// environment's TV_HANDOVER_TIMEOUT_MS says so.
DWORD handOverTimeoutMs();

// Sends each argument to the running instance; false when no connection.
bool sendArgumentsToFirstInstance(const std::vector<std::string>& arguments);

// The server side, owned by the main frame.
class TarvDdeServer {
public:
    // Opens each path it is handed.
    using Opener = void (*)(const char* path);
    bool start(Opener opener);
    void stop();
    ~TarvDdeServer() { stop(); }

    // The callback's decisions, kept apart so that they can be tested.
    static bool acceptsConnect(const char* topic, const char* service);
    static bool acceptsExecute(const char* topic);

private:
    static HDDEDATA CALLBACK callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                      ULONG_PTR data1, ULONG_PTR data2);
    static TarvDdeServer* s_server;
    DWORD instance_ = 0;
    HSZ service_ = nullptr;
    HSZ topic_ = nullptr;
    Opener opener_ = nullptr;
};
