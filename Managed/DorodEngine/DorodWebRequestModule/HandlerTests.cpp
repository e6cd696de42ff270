// The handler wrappers over their native handlers: creation, the payload
// copy, content types, the text rule with its charset parameter, and
// disposal.
#include "Managed/DorodEngine/DorodWebRequestModule/DownloadHandler.h"

#include "Managed/DorodEngine/DorodWebRequestModule/DorodWebRequestModule.h"
#include "Modules/DorodWebRequest/DownloadHandlerBuffer.h"
#include "Modules/DorodWebRequest/UploadHandlerRaw.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Runtime/Mono/Testing/MonoManagerTestStartup.h"
#include "Runtime/Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace DorodEngine;

// The scripting runtime is started once for the suite and shared by its tests. SetUp stops a test
// at once when no manager came up.
class WebHandlerTest : public EngineScriptingTest
{
protected:
    static void SetUpTestSuite() { StartEngineScripting(kDorodWebRequestModuleAssembly, &RegisterDorodWebRequestModuleClasses); }
    void SetUp() override { ASSERT_NE(s_Manager, nullptr); }
};

std::string HandlerText(vo::Vo2ZozString* s)
{
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}

vo::Array<uint8_t>* HandlerBytes(const std::string& s)
{
    vo::Array<uint8_t>* a = vo::Array<uint8_t>::New(static_cast<intptr_t>(s.size()));
    // An empty string gives a zero-length array, and the copy is skipped because there is nothing
    // to move.
    if (!s.empty())
        std::memcpy(a->Data(), s.data(), s.size());
    return a;
}

// The message of what the call raised, "" when nothing.
template <class F> std::string HandlerRaised(F call, vo::ClassInfo* expected)
{
    try
    {
        call();
    }
    catch (const vo::ManagedException& e)
    {
        // The class must match exactly, so a derived exception fails here too. Comparing the
        // returned message with the expected text also catches a call that raised nothing, since
        // that returns "".
        EXPECT_EQ(e.GetException()->klass, expected);
        return HandlerText(e.GetException()->message);
    }
    return "";
}

::DownloadHandler* NativeDownload(DownloadHandler_o* wrapper)
{
    return reinterpret_cast<::DownloadHandler*>(wrapper->m_Ptr);
}

::UploadHandler* NativeUpload(UploadHandler_o* wrapper)
{
    return reinterpret_cast<::UploadHandler*>(wrapper->m_Ptr);
}

TEST_F(WebHandlerTest, RawUploadsCopyTheirPayloadAndRefuseAnEmptyOne)
{
    std::string body = "name=value";
    vo::Array<uint8_t>* bytes = HandlerBytes(body);
    UploadHandlerRaw_o* raw = vo::New<UploadHandlerRaw_o>(bytes);
    ::UploadHandler* native = NativeUpload(raw);
    ASSERT_NE(native, nullptr);
    // Changing the managed array after construction shows that the native handler holds its own
    // copy: the next check still reads "name=value".
    bytes->Data()[0] = 'X';
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(native->GetData()), native->GetRemaining()), body);
    raw->set_contentType(vo::StringNew("application/x-www-form-urlencoded"));
    EXPECT_EQ(std::string(native->GetContentType().c_str()), "application/x-www-form-urlencoded");
    // The native handler's link must lead back to this very wrapper, not to an equal one.
    EXPECT_EQ(native->GetManagedLink().Resolve(), static_cast<ScriptingObjectPtr>(raw));

    UploadHandlerRaw_o* none = vo::New<UploadHandlerRaw_o>(static_cast<vo::Array<uint8_t>*>(nullptr));
    ASSERT_NE(NativeUpload(none), nullptr);
    // A null payload still creates a native handler, one with no bytes to send, whereas the
    // zero-length array below is refused.
    EXPECT_EQ(NativeUpload(none)->GetRemaining(), 0u);

    EXPECT_EQ(HandlerRaised([] { vo::New<UploadHandlerRaw_o>(vo::Array<uint8_t>::New(0)); },
                            vo::corlib::ArgumentException()),
              "Cannot create a data handler without payload data");

    // Disposed once; afterwards its calls report the destroyed handler.
    raw->Dispose();
    raw->Dispose();
    EXPECT_EQ(raw->m_Ptr, 0);
    // The setter still dispatches to UploadHandlerRaw after disposal; the exception comes from the
    // internal call, which finds no native handler.
    EXPECT_EQ(HandlerRaised([raw] { raw->set_contentType(vo::StringNew("text/plain")); },
                            vo::corlib::NullReferenceException()),
              "UploadHandlerRaw has already been destroyed");
    none->Dispose();
}

TEST_F(WebHandlerTest, BufferTextFollowsTheCharsetOfTheContentType)
{
    // Bodies are std::string because the UTF-16 one contains zero bytes: 63 00 E9 00 is "cé" in
    // little-endian order, and its length of 4 is given explicitly. For us-ascii, byte E9 lies
    // outside the 7-bit range and becomes a question mark. The entry with a bare "charset" has no
    // value, so it is read as UTF-8.
    struct Case
    {
        const char* contentType;
        std::string body;
        const char* text;
    } cases[] = {
        {"", "caf\xc3\xa9", "café"},
        {"text/html", "caf\xc3\xa9", "café"},
        {"text/plain; charset=\"iso-8859-1\"; format=flowed", "caf\xe9", "café"},
        {"text/plain; CharSet = 'utf-16' ", std::string("c\0\xe9\0", 4), "cé"},
        {"text/plain; charset=us-ascii", "caf\xe9", "caf?"},
        {"text/plain; charset", "caf\xc3\xa9", "café"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        DownloadHandlerBuffer_o* buffer = vo::New<DownloadHandlerBuffer_o>();
        ::DownloadHandler* native = NativeDownload(buffer);
        ASSERT_NE(native, nullptr);
        // The native handler is fed by hand, in place of a transfer, so the cases need no server.
        native->SetContentType(core::string(c.contentType));
        native->ReceiveData(c.body.data(), c.body.size());
        native->CompleteContent();
        EXPECT_EQ(HandlerText(buffer->get_text()), c.text);
        vo::Array<uint8_t>* data = buffer->get_data();
        // The raw bytes must come back unchanged whatever charset the text was decoded in.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->Data()), data->maxLength), c.body);
        buffer->Dispose();
    }

    // A charset the class library does not know: UTF-8, with a warning.
    LogCapture log;
    // TextEncoding is called directly here, and the capture above must already exist to see the
    // warning it logs.
    EXPECT_EQ(DownloadHandler_o::TextEncoding(vo::StringNew("text/plain; charset=klingon")), vo::EncodingGetUTF8());
    EXPECT_TRUE(log.Contains(LogType_Warning, "klingon"));
}

TEST_F(WebHandlerTest, AnEmptyOrDestroyedBuffer)
{
    DownloadHandlerBuffer_o* buffer = vo::New<DownloadHandlerBuffer_o>();
    // A buffer that received nothing answers an empty array, not null, so scripts can read its
    // length directly.
    EXPECT_EQ(buffer->get_data()->maxLength, 0u);
    EXPECT_EQ(HandlerText(buffer->get_text()), "");
    buffer->Dispose();
    EXPECT_EQ(buffer->m_Ptr, 0);
    EXPECT_EQ(HandlerRaised([buffer] { buffer->get_data(); }, vo::corlib::NullReferenceException()),
              "DownloadHandlerBuffer has already been destroyed");
    // A second Dispose on the destroyed handler must pass quietly.
    buffer->Dispose();
}
} // namespace
