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

// One argument as it is sent: one leading '-' or '/' dropped, at most 259
// bytes (never half a character) and a zero, in a 260-byte buffer.
void ddeArgumentBuffer(const char* argument, char (&out)[kDdePathSize]);

// Execute data as a path: at most 259 bytes up to the first zero. False
// for empty data.
bool ddePathFromData(const BYTE* data, DWORD size, char (&out)[kDdePathSize]);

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
