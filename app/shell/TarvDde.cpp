/*
 * Hands the arguments of a second start to the running instance over DDE, and receives them there.
 * The sending side connects to the service and topic, packs each argument into a buffer and sends
 * it as one execute transaction. The receiving side registers the same service; its static
 * callback finds the object through s_server, checks the topic, unpacks the path and calls the
 * opener. start has to run before anything can arrive, and stop undoes it and may be called again.
 */
#include "app/shell/TarvDde.h"

#include "document/win/FileNames.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

TarvDdeServer* TarvDdeServer::s_server = nullptr;

std::vector<BYTE> ddeExecuteData(const char* argument)
{
    const char* text = argument[0] == '-' || argument[0] == '/' ? argument + 1 : argument;
    const size_t length = std::strlen(text);
    // The bound is strict to leave room for the zero: 259 characters fill the 260-byte buffer,
    // while 260 characters are sent whole as 261 bytes.
    if (length < kDdePathSize) {
        std::vector<BYTE> data(kDdePathSize, 0);
        std::memcpy(data.data(), text, length);
        return data;
    }
    // Cut, it would name another file: sent whole, the receiver refuses it
    // by name.
    return std::vector<BYTE>(text, text + length + 1);
}

bool ddePathFromData(const BYTE* data, DWORD size, std::string& out)
{
    out.clear();
    if (!data || size == 0)
        return false;
    const char* text = reinterpret_cast<const char*>(data);
    // strnlen stops at size, so data without a zero is read no further than its end. A buffer that
    // starts with a zero gives an empty path and false.
    out.assign(text, strnlen(text, size));
    return !out.empty();
}

namespace {
HDDEDATA CALLBACK clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}
} // namespace

DWORD handOverTimeoutMs()
{
    // A test setting: the program run shortens the wait instead of spending
    // the real 30 seconds.
    char text[16] = {};
    DWORD n = ::GetEnvironmentVariableA("TV_HANDOVER_TIMEOUT_MS", text, sizeof text);
    // A value that doesn't fit makes the call return the needed size, at least 16 here, so it is
    // ignored. Text such as 0, 5s or 40000 also falls through to 30000.
    if (n > 0 && n < sizeof text) {
        char* end = nullptr;
        unsigned long ms = std::strtoul(text, &end, 10);
        if (end && *end == 0 && ms > 0 && ms <= 30000)
            return DWORD(ms);
    }
    return 30000;
}

bool sendArgumentsToFirstInstance(const std::vector<std::string>& arguments)
{
    const DWORD timeout = handOverTimeoutMs();
    DWORD instance = 0;
    if (::DdeInitializeA(&instance, clientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return false;
    HSZ service = ::DdeCreateStringHandleA(instance, kDdeService, CP_WINANSI);
    HSZ topic = ::DdeCreateStringHandleA(instance, kDdeTopic, CP_WINANSI);
    HCONV conv = ::DdeConnect(instance, service, topic, nullptr);
    if (conv) {
        // The transactions are synchronous and each has the full timeout, so three arguments to a
        // server that doesn't answer can take 90 seconds.
        for (const std::string& a : arguments) {
            std::vector<BYTE> data = ddeExecuteData(a.c_str());
            DWORD result = 0;
            ::DdeClientTransaction(data.data(), DWORD(data.size()), conv, nullptr, 0, XTYP_EXECUTE, timeout,
                                   &result);
        }
        ::DdeDisconnect(conv);
    }
    ::DdeFreeStringHandle(instance, service);
    ::DdeFreeStringHandle(instance, topic);
    ::DdeUninitialize(instance);
    return conv != nullptr;
}

bool TarvDdeServer::acceptsConnect(const char* topic, const char* service)
{
    return topic && service && std::strcmp(service, kDdeService) == 0 && std::strcmp(topic, kDdeTopic) == 0;
}

bool TarvDdeServer::acceptsExecute(const char* topic)
{
    return topic && std::strcmp(topic, kDdeTopic) == 0;
}

bool TarvDdeServer::start(Opener opener)
{
    opener_ = opener;
    if (::DdeInitializeA(&instance_, callback, APPCLASS_STANDARD, 0) != DMLERR_NO_ERROR) {
        instance_ = 0;
        return false;
    }
    // Set before the name is registered, because a connect request can reach the callback from
    // then on.
    s_server = this;
    service_ = ::DdeCreateStringHandleA(instance_, kDdeService, CP_WINANSI);
    topic_ = ::DdeCreateStringHandleA(instance_, kDdeTopic, CP_WINANSI);
    // A false result here leaves instance_ set, so stop, also run by the destructor, still
    // releases the handles.
    return service_ && topic_ && ::DdeNameService(instance_, service_, nullptr, DNS_REGISTER);
}

void TarvDdeServer::stop()
{
    if (!instance_)
        return;
    ::DdeNameService(instance_, service_, nullptr, DNS_UNREGISTER);
    if (service_)
        ::DdeFreeStringHandle(instance_, service_);
    if (topic_)
        ::DdeFreeStringHandle(instance_, topic_);
    ::DdeUninitialize(instance_);
    instance_ = 0;
    service_ = topic_ = nullptr;
    if (s_server == this)
        s_server = nullptr;
}

HDDEDATA CALLBACK TarvDdeServer::callback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                          ULONG_PTR)
{
    // Nothing may leave a DDE callback.
    try {
        TarvDdeServer* self = s_server;
        if (!self)
            return nullptr;
        auto text = [&](HSZ h, char (&buf)[256]) {
            buf[0] = 0;
            if (h)
                ::DdeQueryStringA(self->instance_, h, buf, sizeof buf, CP_WINANSI);
            return buf;
        };
        char s1[256], s2[256];
        // For a connect request the first string is the topic and the second the service.
        if (type == XTYP_CONNECT)
            return reinterpret_cast<HDDEDATA>(
                static_cast<INT_PTR>(acceptsConnect(text(hsz1, s1), text(hsz2, s2)) ? TRUE : FALSE));
        if (type == XTYP_EXECUTE && acceptsExecute(text(hsz1, s1)) && data) {
            // Whole, however long: a name cut here would open another file.
            DWORD size = std::min<DWORD>(::DdeGetData(data, nullptr, 0, 0), kDdeMaxExecuteSize);
            std::vector<BYTE> raw(size);
            DWORD got = size ? ::DdeGetData(data, raw.data(), size, 0) : 0;
            std::string path;
            if (ddePathFromData(raw.data(), got, path)) {
                char full[kDdePathSize];
                const char* open = getLongDisplayPath(full, path.c_str(), sizeof full) ? full : path.c_str();
                // The opener runs inside the callback, so the sending instance waits until it
                // returns or the timeout ends.
                if (self->opener_)
                    self->opener_(open);
            }
        }
    } catch (...) {
    }
    return nullptr;
}
