#include "app/shell/TarvApp.h"
#include "app/shell/TarvDde.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace handover_test {

// "表" is 0x95 0x5C: its trail byte looks like a backslash.
const char kTable[] = "表";

TEST(DdeBuffers, ArgumentsLoseOneLeadingDashOrSlash)
{
    struct Case {
        const char* given;
        const char* sent;
    };
    const Case cases[] = {{"-a.qvf", "a.qvf"}, {"/b.png", "b.png"}, {"--c", "-c"}, {"d", "d"}, {"", ""}};
    for (const Case& c : cases) {
        char buf[kDdePathSize];
        ddeArgumentBuffer(c.given, buf);
        EXPECT_STREQ(buf, c.sent) << c.given;
    }
}

TEST(DdeBuffers, LongArgumentsAreCutToWholeCharactersWithAZero)
{
    std::string longName(300, 'x');
    char buf[kDdePathSize];
    ddeArgumentBuffer(longName.c_str(), buf);
    EXPECT_EQ(std::strlen(buf), 259u);
    // A double-byte character across the limit is left out whole.
    std::string mixed(258, 'y');
    mixed += kTable;
    ddeArgumentBuffer(mixed.c_str(), buf);
    EXPECT_EQ(std::strlen(buf), 258u);
}

TEST(DdeBuffers, ExecuteDataOf260BytesWithoutAZeroIsTerminated)
{
    std::vector<BYTE> data(260, 'z');
    char path[kDdePathSize];
    ASSERT_TRUE(ddePathFromData(data.data(), DWORD(data.size()), path));
    EXPECT_EQ(std::strlen(path), 259u);
}

TEST(DdeBuffers, EmptyExecuteDataIsIgnored)
{
    char path[kDdePathSize];
    EXPECT_FALSE(ddePathFromData(nullptr, 0, path));
    BYTE zero[4] = {};
    EXPECT_FALSE(ddePathFromData(zero, sizeof zero, path));
}

TEST(DdeBuffers, DoubleBytePathsStayWhole)
{
    std::string name = std::string("C:\\") + kTable + "\\" + kTable + ".qvf";
    std::vector<BYTE> data(name.begin(), name.end());
    data.push_back(0);
    data.resize(260, 'q');
    char path[kDdePathSize];
    ASSERT_TRUE(ddePathFromData(data.data(), DWORD(data.size()), path));
    EXPECT_EQ(std::string(path), name);
}

TEST(DdeServer, ConnectAndExecuteOnlyForTheProgramsNames)
{
    EXPECT_TRUE(TarvDdeServer::acceptsConnect("Data", "Tarvelin2"));
    EXPECT_FALSE(TarvDdeServer::acceptsConnect("Data", "Other"));
    EXPECT_FALSE(TarvDdeServer::acceptsConnect("System", "Tarvelin2"));
    EXPECT_FALSE(TarvDdeServer::acceptsConnect(nullptr, "Tarvelin2"));
    EXPECT_TRUE(TarvDdeServer::acceptsExecute("Data"));
    EXPECT_FALSE(TarvDdeServer::acceptsExecute("System"));
}

std::vector<std::string> g_opened;
void recordOpen(const char* path)
{
    g_opened.emplace_back(path);
}

HDDEDATA CALLBACK quietClient(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR)
{
    return nullptr;
}

// Connects as a later start would; null when refused.
struct Client {
    Client()
    {
        ::DdeInitializeA(&instance, quietClient, APPCMD_CLIENTONLY, 0);
    }
    ~Client()
    {
        if (conv)
            ::DdeDisconnect(conv);
        ::DdeUninitialize(instance);
    }
    bool connect(const char* service, const char* topic)
    {
        HSZ s = ::DdeCreateStringHandleA(instance, service, CP_WINANSI);
        HSZ t = ::DdeCreateStringHandleA(instance, topic, CP_WINANSI);
        conv = ::DdeConnect(instance, s, t, nullptr);
        ::DdeFreeStringHandle(instance, s);
        ::DdeFreeStringHandle(instance, t);
        return conv != nullptr;
    }
    void execute(const void* data, DWORD size)
    {
        DWORD result = 0;
        ::DdeClientTransaction(static_cast<BYTE*>(const_cast<void*>(data)), size, conv, nullptr, 0, XTYP_EXECUTE,
                               5000, &result);
    }
    DWORD instance = 0;
    HCONV conv = nullptr;
};

TEST(DdeServer, ExecuteHandsEachPathToTheOpener)
{
    g_opened.clear();
    TarvDdeServer server;
    ASSERT_TRUE(server.start(recordOpen));
    {
        Client refused;
        EXPECT_FALSE(refused.connect("Tarvelin2", "System"));
    }
    {
        Client other;
        EXPECT_FALSE(other.connect("Other", "Data"));
    }
    Client client;
    ASSERT_TRUE(client.connect("Tarvelin2", "Data"));
    char buf[kDdePathSize];
    ddeArgumentBuffer("-Z:\\nowhere\\a.qvf", buf);
    client.execute(buf, sizeof buf);
    std::vector<BYTE> full(260, 'w');
    client.execute(full.data(), DWORD(full.size()));
    BYTE empty[1] = {0};
    client.execute(empty, sizeof empty);
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0], "Z:\\nowhere\\a.qvf");
    EXPECT_EQ(g_opened[1], std::string(259, 'w'));
}

TEST(CommandLine, FilesOpenInOrderOnceTheFirstPlainOneIsKnown)
{
    struct Arg {
        const char* text;
        bool flag;
    };
    struct Case {
        std::vector<Arg> args;
        std::vector<std::string> opened;
        int command;
    };
    const Case cases[] = {
        {{{"Z:\\a.qvf", false}, {"Z:\\b.png", false}, {"Z:\\c.bmp", false}},
         {"Z:\\a.qvf", "Z:\\b.png", "Z:\\c.bmp"}, CCommandLineInfo::FileNew},
        // A flag before the first plain argument opens nothing; an unknown
        // flag after it is opened without its dash.
        {{{"x", true}, {"Z:\\a.qvf", false}, {"Z:\\d.jpg", true}}, {"Z:\\a.qvf", "Z:\\d.jpg"}, CCommandLineInfo::FileNew},
        // Print: the shell command changes and nothing after it opens.
        {{{"p", true}, {"Z:\\a.qvf", false}, {"Z:\\b.qvf", false}}, {}, CCommandLineInfo::FilePrint},
        {{}, {}, CCommandLineInfo::FileNew},
    };
    for (const Case& c : cases) {
        std::vector<std::string> opened;
        CTarvCommandLineInfo info([&](const char* p) { opened.emplace_back(p); });
        for (size_t i = 0; i < c.args.size(); ++i)
            info.ParseParam(c.args[i].text, c.args[i].flag, i + 1 == c.args.size());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(info.m_nShellCommand, c.command);
    }
}

} // namespace handover_test
