/*
 * Checks how a file name travels from a program start to the code that opens it. ddeExecuteData
 * packs an argument into bytes, ddePathFromData reads a path back from them, and TarvDdeServer
 * passes the paths it receives to a callback. The buffer tests call the two functions directly,
 * while one server test runs a real DDE client against a started server and gathers the results in
 * g_opened. The command-line tests feed CTarvCommandLineInfo its arguments in order and compare
 * what reaches its callback.
 */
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
    // One leading character goes at most, so "--c" still arrives with a dash; short and empty
    // arguments still fill kDdePathSize bytes.
    const Case cases[] = {{"-a.qvf", "a.qvf"}, {"/b.png", "b.png"}, {"--c", "-c"}, {"d", "d"}, {"", ""}};
    for (const Case& c : cases) {
        std::vector<BYTE> data = ddeExecuteData(c.given);
        ASSERT_EQ(data.size(), kDdePathSize) << c.given;
        EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), c.sent) << c.given;
    }
}

// A cut name would open another file: what does not fit a 260-byte buffer
// goes whole and arrives whole.
TEST(DdeBuffers, LongArgumentsAreSentAndReadWhole)
{
    struct Case {
        std::string given;
        size_t bytes;
    };
    // Expected sizes count the closing zero after the dash is dropped: 259 + 1 = 260 still fits,
    // "-" and 300 letters give 300 + 1 = 301, and 258 letters with the two-byte character give 258
    // + 2 + 1 = 261.
    const Case cases[] = {
        {std::string(259, 'x'), 260},
        {std::string(260, 'x'), 261},
        {"-" + std::string(300, 'x'), 301},
        {std::string(258, 'y') + kTable, 261},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> data = ddeExecuteData(c.given.c_str());
        EXPECT_EQ(data.size(), c.bytes) << c.given.size();
        std::string path;
        ASSERT_TRUE(ddePathFromData(data.data(), DWORD(data.size()), path));
        EXPECT_EQ(path, c.given[0] == '-' ? c.given.substr(1) : c.given);
    }
    // Data without a zero end at the data's end.
    std::vector<BYTE> data(300, 'z');
    std::string path;
    ASSERT_TRUE(ddePathFromData(data.data(), DWORD(data.size()), path));
    EXPECT_EQ(path, std::string(300, 'z'));
}

TEST(DdeBuffers, EmptyExecuteDataIsIgnored)
{
    std::string path;
    EXPECT_FALSE(ddePathFromData(nullptr, 0, path));
    // Data that is present but starts with a zero holds an empty path and is refused like no data.
    BYTE zero[4] = {};
    EXPECT_FALSE(ddePathFromData(zero, sizeof zero, path));
}

TEST(DdeBuffers, DoubleBytePathsStayWhole)
{
    std::string name = std::string("C:\\") + kTable + "\\" + kTable + ".qvf";
    std::vector<BYTE> data(name.begin(), name.end());
    data.push_back(0);
    // The filler behind the zero shows that reading stops at the zero, not at the buffer's end.
    data.resize(260, 'q');
    std::string path;
    ASSERT_TRUE(ddePathFromData(data.data(), DWORD(data.size()), path));
    EXPECT_EQ(path, name);
}

TEST(DdeServer, ConnectAndExecuteOnlyForTheProgramsNames)
{
    // The topic comes first here and the service second, the reverse of Client::connect below.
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
        // A refused connection leaves conv null, so there is nothing to disconnect; a live one is
        // closed before its instance goes.
        if (conv)
            ::DdeDisconnect(conv);
        ::DdeUninitialize(instance);
    }
    bool connect(const char* service, const char* topic)
    {
        HSZ s = ::DdeCreateStringHandleA(instance, service, CP_WINANSI);
        HSZ t = ::DdeCreateStringHandleA(instance, topic, CP_WINANSI);
        // conv holds one conversation and a second call would overwrite it, so use a new Client
        // per connection.
        conv = ::DdeConnect(instance, s, t, nullptr);
        ::DdeFreeStringHandle(instance, s);
        ::DdeFreeStringHandle(instance, t);
        return conv != nullptr;
    }
    void execute(const void* data, DWORD size)
    {
        // With a timeout of 5000 ms the transaction is synchronous, so g_opened can be checked
        // right after the call. The outcome is not returned; a failed execute shows up only as a
        // missing path.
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
    std::vector<BYTE> given = ddeExecuteData("-Z:\\nowhere\\a.qvf");
    client.execute(given.data(), DWORD(given.size()));
    std::vector<BYTE> full(300, 'w');
    client.execute(full.data(), DWORD(full.size()));
    BYTE empty[1] = {0};
    client.execute(empty, sizeof empty);
    // Three executes give two paths, because the empty one must not reach the opener.
    ASSERT_EQ(g_opened.size(), 2u);
    EXPECT_EQ(g_opened[0], "Z:\\nowhere\\a.qvf");
    EXPECT_EQ(g_opened[1], std::string(300, 'w'));
}

TEST(CommandLine, FilesOpenInOrderOnceTheFirstPlainOneIsKnown)
{
    struct Arg {
        const char* text;
        // True when the argument had a dash or slash, which text no longer contains.
        bool flag;
    };
    struct Case {
        std::vector<Arg> args;
        std::vector<std::string> opened;
        // Stays FileNew even when files are given, since they go to the callback and not through
        // the shell command.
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

TEST(CommandLine, ANameTooLongIsHandedOnWholeToBeRefused)
{
    // 3 + 262 + 4 = 269 characters, more than a 260-byte buffer holds; the callback must get them
    // uncut.
    const std::string tooLong = "Z:\\" + std::string(262, 'l') + ".png";
    std::vector<std::string> opened;
    CTarvCommandLineInfo info([&](const char* p) { opened.emplace_back(p); });
    info.ParseParam(tooLong.c_str(), false, true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], tooLong);
}

} // namespace handover_test
