// WWW over local files and a faked transport: what each reading answers after
// success, a network error and the HTTP codes.
#include "Managed/DorodEngine/EventsTestSupport.h"
#include "Managed/DorodEngine/WWW.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
using namespace DorodEngine;
using events_test::Utf8;

class WWWTest : public events_test::ManagedTest
{
protected:
    void SetUp() override
    {
        ManagedTest::SetUp();
        m_Folder = std::filesystem::temp_directory_path() / ("dorod-www-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        WWW_o::Transport() = WWW_o::FileTransport();
        std::filesystem::remove_all(m_Folder);
    }
    static WWW_o* Get(const std::string& url) { return vo::New<WWW_o>(vo::StringNew(url.c_str())); }
    static std::string Bytes(WWW_o* www)
    {
        vo::Array<uint8_t>* bytes = www->get_bytes();
        return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->maxLength));
    }
    std::filesystem::path m_Folder;
};

TEST_F(WWWTest, AFileAddressIsReadAtOnceWhateverTheSchemesCase)
{
    const std::filesystem::path file = m_Folder / "picture.bin";
    {
        std::ofstream out(file, std::ios::binary);
        out.write("ab\0cd", 5);
    }
    for (const char* scheme : {"file://", "FILE://"})
    {
        WWW_o* www = Get(scheme + file.string());
        EXPECT_TRUE(www->get_isDone());
        EXPECT_FALSE(www->get_keepWaiting());
        EXPECT_EQ(www->get_error(), nullptr);
        EXPECT_EQ(Bytes(www), std::string("ab\0cd", 5));
        EXPECT_EQ(www->get_bytesDownloaded(), 5);
        EXPECT_EQ(Utf8(www->get_url()), scheme + file.string());
        // Disposed, it keeps nothing.
        www->Dispose();
        EXPECT_EQ(www->get_bytes()->maxLength, 0);
        EXPECT_EQ(Utf8(www->get_text()), "");
    }
}

TEST_F(WWWTest, AddressesThatCannotBeReadEndInAnErrorAndNoBytes)
{
    const std::string cases[] = {
        "file://" + (m_Folder / "missing.png").string(),
        "file://" + m_Folder.string(), // a folder, not a file
        "https://example.org/picture.png",
        "",
    };
    for (const std::string& url : cases)
    {
        WWW_o* www = Get(url);
        EXPECT_TRUE(www->get_isDone()) << url;
        EXPECT_NE(www->get_error(), nullptr) << url;
        EXPECT_EQ(www->get_bytes()->maxLength, 0) << url;
        EXPECT_EQ(Utf8(www->get_text()), "") << url;
    }
    EXPECT_NE(Utf8(Get("https://example.org/")->get_error()).find("file://"), std::string::npos);
}

WWWResponse g_Answer;
WWWResponse ScriptedAnswer(const std::string&)
{
    return g_Answer;
}

TEST_F(WWWTest, TheErrorIsTheCodeAndReasonFrom400OnAndNullBelow)
{
    WWW_o::Transport() = &ScriptedAnswer;
    const struct
    {
        int64_t code;
        const char* error; // nullptr: no error
    } cases[] = {
        {200, nullptr}, {304, nullptr}, {399, nullptr},         {400, "400 Bad Request"},
        {404, "404 Not Found"}, {417, "417 Expectation Failed"}, {418, "418 "},
        {505, "505 HTTP Version Not Supported"}, {306, nullptr}, {600, "600 "},
    };
    for (const auto& c : cases)
    {
        g_Answer = {c.code, {'o', 'k'}, ""};
        WWW_o* www = Get("https://example.org/a");
        if (c.error == nullptr)
            EXPECT_EQ(www->get_error(), nullptr) << c.code;
        else
            EXPECT_EQ(Utf8(www->get_error()), c.error) << c.code;
        // The body is there whatever the code.
        EXPECT_EQ(Utf8(www->get_text()), "ok") << c.code;
    }
    EXPECT_STREQ(WWW_o::ReasonPhrase(306), "");
    // A network error wins over any code and leaves no body.
    g_Answer = {0, {'x'}, "Cannot resolve destination host"};
    WWW_o* www = Get("https://example.org/a");
    EXPECT_EQ(Utf8(www->get_error()), "Cannot resolve destination host");
    EXPECT_EQ(www->get_bytes()->maxLength, 0);
}
} // namespace
