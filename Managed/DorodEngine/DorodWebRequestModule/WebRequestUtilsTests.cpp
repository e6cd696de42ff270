// Request addresses and redirects. The resolutions are RFC 3986's own
// examples (5.4), which Python's urllib.parse.urljoin agrees with.
#include "Managed/DorodEngine/DorodWebRequestModule/WebRequestUtils.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Modules/DorodWebRequest/DorodWebRequestBindings.h"
#include "Runtime/Mono/ModuleScriptingClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoUri.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// The suite starts scripting once for its tests. A fatal failure in SetUp keeps a test's body from
// running, so no body calls into a manager that does not exist.
class WebRequestUtilsTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kDorodWebRequestModuleAssembly, &RegisterDorodWebRequestModuleClasses); }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
};

std::string UrlText(vo::Vo2ZozString* s)
{
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}

vo::Vo2ZozString* US(const char* utf8)
{
    return vo::StringNew(utf8);
}

// The class of what a call raised, or null.
vo::ClassInfo* UrlRaised(vo::Vo2ZozString* (*call)(vo::Vo2ZozString*, vo::Vo2ZozString*), vo::Vo2ZozString* a,
                      vo::Vo2ZozString* b)
{
    try
    {
        // The returned string is dropped, since only the raise matters. An exception of another
        // C++ type is not caught here and fails the test.
        call(a, b);
    }
    catch (const vo::ManagedException& e)
    {
        return e.GetException()->klass;
    }
    // A call that returns normally gives null, which differs from the class a test expects, so a
    // missing raise fails the comparison.
    return nullptr;
}

TEST_F(WebRequestUtilsTest, RedirectsResolveAsTheRfcExamplesDo)
{
    // Against the base path "/b/c/d;p", "../g" first replaces the last segment, giving
    // "/b/c/../g", and the dots then remove "c", leaving "/b/g". Dots beyond the root are dropped,
    // as in "../../../g". "?y" keeps the path and replaces the query, while an empty redirect
    // keeps both.
    struct Case
    {
        const char* redirect;
        const char* resolved;
    } cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"g/../h", "http://a/b/c/h"},
        {".g", "http://a/b/c/.g"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"", "http://a/b/c/d;p?q"},
        // Absolute redirects come back in their absolute form.
        {"HTTP://Other.Example:8080/x/./y z", "http://other.example:8080/x/y%20z"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.redirect);
        EXPECT_EQ(UrlText(WebRequestUtils_o::RedirectTo(US("http://a/b/c/d;p?q"), US(c.redirect))), c.resolved);
    }
    // The redirect is relative here, so the base has to be parsed, and that raises.
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::RedirectTo, US("not absolute"), US("g")), vo::UriFormatExceptionClass());
    // This redirect raises while it is parsed itself, before the base is looked at.
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::RedirectTo, US("http://a/"), US("http://")), vo::UriFormatExceptionClass());
}

TEST_F(WebRequestUtilsTest, InitialUrlsAreMadeAbsolute)
{
    // "example.org" gets the base's "http" and, once parsed as absolute, a root path.
    // "relative/path" fails as absolute and is combined with the base. "../up" has no segment left
    // to remove at the root, so its dots just go.
    struct Case
    {
        const char* target;
        const char* url;
    } cases[] = {
        {"/data/x.json?a=1", "http://127.0.0.1/data/x.json?a=1"},
        {"example.org", "http://example.org/"},
        {"cdn.example.org:8080/a b", "http://cdn.example.org:8080/a%20b"},
        {"https://Example.ORG/a/../b", "https://example.org/b"},
        {"./here", "http://127.0.0.1/here"},
        {"../up", "http://127.0.0.1/up"},
        {"relative/path", "http://127.0.0.1/relative/path"},
        // Already escaped: the text as given.
        {"http://example.org/a%20b c", "http://example.org/a%20b c"},
        {"/a%2Fb", "http://127.0.0.1/a%2Fb"},
        // File addresses as they stand, unescaped when they hold "%".
        {"file:///data/level one.txt", "file:///data/level one.txt"},
        {"FILE:///Data/Level%20One+Two.txt", "FILE:///Data/Level One Two.txt"},
        {"data:text/plain,hi", "data:text/plain,hi"},
        {"blob:http://x/1", "blob:http://x/1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(UrlText(WebRequestUtils_o::MakeInitialUrl(US(c.target), US(kWebRequestBaseUrl))), c.url);
    }
    // The base is valid in all four calls below, so each raise comes from the target.
    vo::Vo2ZozString* base = US(kWebRequestBaseUrl);
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::MakeInitialUrl, US(""), base), vo::corlib::IndexOutOfRangeException());
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::MakeInitialUrl, nullptr, base), vo::corlib::NullReferenceException());
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::MakeInitialUrl, US("http://"), base), vo::UriFormatExceptionClass());
    // Unlike "relative/path", this text is refused as a reference too, so the fallback to the base
    // does not rescue it.
    EXPECT_EQ(UrlRaised(&WebRequestUtils_o::MakeInitialUrl, US("http://bad host/"), base), vo::UriFormatExceptionClass());
}

TEST_F(WebRequestUtilsTest, BareDomains)
{
    for (const char* yes : {"example.org", "a.b.c", "x-y.example.org:80", "127.0.0.1/path", "a.b/"})
        EXPECT_TRUE(WebRequestUtils_o::IsBareDomain(yes)) << yes;
    for (const char* no : {"localhost", "-a.org", "a-.org", "a..org", "a.org:", "a.org?x", "http://a.org", ".a.org", ""})
        EXPECT_FALSE(WebRequestUtils_o::IsBareDomain(no)) << no;
}
} // namespace

namespace
{
using namespace DorodEngine;

TEST_F(WebRequestUtilsTest, TheEngineResolvesRedirectsThroughTheAssembly)
{
    ASSERT_NE(GetDorodWebRequestScriptingClasses().webRequestUtilsRedirectTo, nullptr);
    // Starting from true, the flag shows that the call itself cleared it.
    bool failed = true;
    core::string resolved = ResolveRedirectThroughScripting(core::string("http://a/b/c/d;p?q"), core::string("../g"), failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(std::string(resolved.c_str()), "http://a/b/g");

    // An exception is logged after the fixed text and leaves an empty URL.
    LogCapture log;
    // "no base" is not absolute and "g" needs a base, so RedirectTo raises. The exception does not
    // reach the test: it shows as an empty result and a log entry.
    resolved = ResolveRedirectThroughScripting(core::string("no base"), core::string("g"), failed);
    EXPECT_TRUE(resolved.empty());
    EXPECT_TRUE(log.Contains(LogType_Exception, "DorodWebRequest redirect failed: "));
}
} // namespace
