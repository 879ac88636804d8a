#include "app/shell/TarvDde.h"

#include "app/shell/FileNames.h"

#include <cstring>

TarvDdeServer* TarvDdeServer::s_server = nullptr;

void ddeArgumentBuffer(const char* argument, char (&out)[kDdePathSize])
{
    std::memset(out, 0, sizeof out);
    if (argument[0] == '-' || argument[0] == '/')
        ++argument;
    copyTextBounded(out, sizeof out, argument, std::strlen(argument));
}

bool ddePathFromData(const BYTE* data, DWORD size, char (&out)[kDdePathSize])
{
    out[0] = 0;
    if (!data || size == 0)
        return false;
    return copyTextBounded(out, sizeof out, reinterpret_cast<const char*>(data), size) > 0;
}

namespace {
HDDEDATA CALLBACK clientCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}
} // namespace

bool sendArgumentsToFirstInstance(const std::vector<std::string>& arguments)
{
    DWORD instance = 0;
    if (::DdeInitializeA(&instance, clientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR)
        return false;
    HSZ service = ::DdeCreateStringHandleA(instance, kDdeService, CP_WINANSI);
    HSZ topic = ::DdeCreateStringHandleA(instance, kDdeTopic, CP_WINANSI);
    HCONV conv = ::DdeConnect(instance, service, topic, nullptr);
    if (conv) {
        for (const std::string& a : arguments) {
            char buffer[kDdePathSize];
            ddeArgumentBuffer(a.c_str(), buffer);
            DWORD result = 0;
            ::DdeClientTransaction(reinterpret_cast<BYTE*>(buffer), sizeof buffer, conv, nullptr, 0, XTYP_EXECUTE,
                                   30000, &result);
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
    s_server = this;
    service_ = ::DdeCreateStringHandleA(instance_, kDdeService, CP_WINANSI);
    topic_ = ::DdeCreateStringHandleA(instance_, kDdeTopic, CP_WINANSI);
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
        if (type == XTYP_CONNECT)
            return reinterpret_cast<HDDEDATA>(
                static_cast<INT_PTR>(acceptsConnect(text(hsz1, s1), text(hsz2, s2)) ? TRUE : FALSE));
        if (type == XTYP_EXECUTE && acceptsExecute(text(hsz1, s1)) && data) {
            BYTE raw[kDdePathSize];
            DWORD got = ::DdeGetData(data, raw, sizeof raw, 0);
            char path[kDdePathSize];
            if (ddePathFromData(raw, got, path)) {
                char full[kDdePathSize];
                const char* open = getLongDisplayPath(full, path, sizeof full) ? full : path;
                if (self->opener_)
                    self->opener_(open);
            }
        }
    } catch (...) {
    }
    return nullptr;
}
