/*
 * Wraps the engine's native download and upload handlers as managed objects. A derived constructor
 * has the native handler created, later calls reach it through internal calls that take the
 * wrapper itself, and Dispose or the finalizer destroys it. The data, text and content type
 * accessors dispatch virtually, so a derived class decides what they do. Text is made from
 * whatever bytes get_data answers, decoded by the encoding that TextEncoding reads from the
 * content type.
 */
#include "Managed/DorodEngine/DorodWebRequestModule/DownloadHandler.h"

#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/InternalCallConventions.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/VoWeakReference.h"

#include <string>
#include <vector>

namespace DorodEngine
{
namespace
{
// Needs a non-null string. Three bytes for each UTF-16 unit is the worst case, since a surrogate
// pair takes four bytes for its two units; the extra byte keeps the buffer non-empty for an empty
// string.
std::string HandlerUtf8(vo::Vo2ZozString* s)
{
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}

bool HandlerBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Strips one kind of character from both ends, quotes or blanks but not both in one call. Text
// made up of nothing else becomes empty, because the second loop stops at start.
void HandlerTrim(std::string& text, bool quotes)
{
    auto strip = [quotes](char c) { return quotes ? c == '"' || c == '\'' : HandlerBlank(c); };
    size_t start = 0;
    while (start < text.size() && strip(text[start]))
        ++start;
    size_t end = text.size();
    while (end > start && strip(text[end - 1]))
        --end;
    text = text.substr(start, end - start);
}
} // namespace

void DownloadHandler_o::Constructor()
{
}

void DownloadHandler_o::InternalCreateBuffer()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandler::InternalCreateBuffer()")(this);
}

void DownloadHandler_o::InternalDestroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandler::InternalDestroy()")(this);
}

void DownloadHandler_o::InternalCreateAssetBundle(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v hash,
                                                  uint32_t crc)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*, vo::Vo2ZozString*, Hash128_v*, uint32_t);
    // The signature takes the hash by reference (Hash128&), so the address of the by-value
    // parameter is passed; it stays valid for the length of the call.
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandler::INTERNAL_CALL_InternalCreateAssetBundleCached("
                             "DorodEngine.Networking.DownloadHandler,System.String,System.String,DorodEngine.Hash128&,"
                             "System.UInt32)")(this, url, name, &hash, crc);
}

void DownloadHandler_o::Finalize()
{
    // The first callback does the release, the same one Dispose makes; the second has nothing to
    // add for a handler.
    FinalizeWithNativeRelease(
        this, [](DownloadHandler_o* handler) { handler->InternalDestroy(); }, [](DownloadHandler_o*) {});
}

void DownloadHandler_o::Dispose()
{
    // Destroying comes first: if it raised, the finalizer would still be armed to release the
    // native handler.
    InternalDestroy();
    vo::GCSuppressFinalize(this);
}

vo::Array<uint8_t>* DownloadHandler_o::get_data()
{
    // The method is looked up once, on the base class, and then dispatched on the object's own
    // class, so the override of a derived handler runs.
    static const vo::MethodInfo* s_GetData = vo::ClassGetMethod(DownloadHandler_o::vo_Class(), "GetData", 0);
    return vo::CallVirtual<vo::Array<uint8_t>*()>(this, s_GetData);
}

vo::Vo2ZozString* DownloadHandler_o::get_text()
{
    static const vo::MethodInfo* s_GetText = vo::ClassGetMethod(DownloadHandler_o::vo_Class(), "GetText", 0);
    return vo::CallVirtual<vo::Vo2ZozString*()>(this, s_GetText);
}

vo::Array<uint8_t>* DownloadHandler_o::GetData()
{
    return nullptr;
}

vo::Vo2ZozString* DownloadHandler_o::GetText()
{
    // Going through get_data rather than a fixed GetData lets a derived handler supply the bytes.
    // A null or empty body returns before the content type is read, so it cannot cause a charset
    // warning.
    vo::Array<uint8_t>* bytes = get_data();
    if (bytes == nullptr || bytes->maxLength == 0)
        return VO_LITERAL("");
    return vo::Encoding_GetString(TextEncoding(GetContentType()), bytes);
}

vo::Vo2ZozString* DownloadHandler_o::GetContentType()
{
    typedef vo::Vo2ZozString* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandler::GetContentType()")(this);
}

// For "text/plain; CharSet = 'utf-16' " the text after the equals sign is " 'utf-16' ", which the
// trims reduce to utf-16. A null or empty type, or one with no charset value, gives UTF-8.
vo::Encoding_o* DownloadHandler_o::TextEncoding(vo::Vo2ZozString* contentType)
{
    if (contentType == nullptr || contentType->length == 0)
        return vo::EncodingGetUTF8();
    std::string type = HandlerUtf8(contentType);
    std::string lower = type;
    // Lowering only ASCII letters keeps the length, so an offset found in lower is also valid in
    // type, from which the name is cut in its original case.
    for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    size_t charset = lower.find("charset");
    // The search for the equals sign begins at the charset word, so one belonging to an earlier
    // parameter is passed over.
    size_t equals = charset == std::string::npos ? std::string::npos : type.find('=', charset);
    if (equals == std::string::npos)
        return vo::EncodingGetUTF8();
    // The value ends at the next parameter; its quotes and blanks go.
    std::string name = type.substr(equals + 1);
    size_t semicolon = name.find(';');
    if (semicolon != std::string::npos)
        name.erase(semicolon);
    // Three passes are needed: blanks outside the quotes would hide the quotes from the second
    // pass, and blanks inside them are exposed only once the quotes are gone.
    HandlerTrim(name, false);
    HandlerTrim(name, true);
    HandlerTrim(name, false);
    vo::Vo2ZozString* managedName = vo::StringNewLength(name.data(), name.size());
    try
    {
        return vo::Encoding_GetEncoding(managedName);
    }
    catch (const vo::ManagedException& raised)
    {
        vo::Vo2ZozException* exception = raised.GetException();
        // An unknown name shows up as an ArgumentException and is survivable; any other kind of
        // exception goes on to the caller unchanged.
        if (!vo::ClassIsSubclassOf(exception->klass, vo::corlib::ArgumentException(), false))
            throw;
        Debug_o::LogWarning(vo::Format("Unsupported charset \"{0}\" in the download's Content-Type, text read as UTF-8: {1}",
                                       managedName, exception->message));
        return vo::EncodingGetUTF8();
    }
}

void DownloadHandlerBuffer_o::Constructor()
{
    InternalCreateBuffer();
}

vo::Array<uint8_t>* DownloadHandlerBuffer_o::GetData()
{
    // This override is what get_data and the base GetText reach for an in-memory handler.
    return InternalGetData();
}

vo::Array<uint8_t>* DownloadHandlerBuffer_o::InternalGetData()
{
    typedef vo::Array<uint8_t>* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandlerBuffer::InternalGetData()")(this);
}

void DownloadHandlerAssetBundle_o::Constructor(vo::Vo2ZozString* url, vo::Vo2ZozString* name, Hash128_v hash, uint32_t crc)
{
    InternalCreateAssetBundle(url, name, hash, crc);
}

vo::Array<uint8_t>* DownloadHandlerAssetBundle_o::GetData()
{
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "Raw data access is not supported for asset bundles"));
}

vo::Vo2ZozString* DownloadHandlerAssetBundle_o::GetText()
{
    // Without this override the base GetText would call get_data and raise the message about raw
    // data instead of the one about strings.
    vo::Raise(vo::CreateException(vo::corlib::NotSupportedException(), "String access is not supported for asset bundles"));
}

AssetBundle_o* DownloadHandlerAssetBundle_o::get_assetBundle()
{
    typedef AssetBundle_o* (*Native)(vo::Vo2ZozObject*);
    return VO_INTERNAL_CALL(Native, "DorodEngine.Networking.DownloadHandlerAssetBundle::get_assetBundle()")(this);
}

void UploadHandler_o::Constructor()
{
}

void UploadHandler_o::InternalCreateRaw(vo::Array<uint8_t>* data)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Array<uint8_t>*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.UploadHandler::InternalCreateRaw(System.Byte[])")(this, data);
}

void UploadHandler_o::InternalDestroy()
{
    typedef void (*Native)(vo::Vo2ZozObject*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.UploadHandler::InternalDestroy()")(this);
}

void UploadHandler_o::Finalize()
{
    FinalizeWithNativeRelease(
        this, [](UploadHandler_o* handler) { handler->InternalDestroy(); }, [](UploadHandler_o*) {});
}

void UploadHandler_o::Dispose()
{
    InternalDestroy();
    vo::GCSuppressFinalize(this);
}

void UploadHandler_o::set_contentType(vo::Vo2ZozString* value)
{
    // The base SetContentType ignores the value, so the setter has an effect only where a derived
    // class overrides it, as UploadHandlerRaw does.
    static const vo::MethodInfo* s_SetContentType = vo::ClassGetMethod(UploadHandler_o::vo_Class(), "SetContentType", 1);
    vo::CallVirtual<void(vo::Vo2ZozString*)>(this, s_SetContentType, value);
}

void UploadHandler_o::SetContentType(vo::Vo2ZozString* newContentType)
{
}

void UploadHandlerRaw_o::Constructor(vo::Array<uint8_t>* data)
{
    InternalCreateRaw(data);
}

void UploadHandlerRaw_o::SetContentType(vo::Vo2ZozString* newContentType)
{
    InternalSetContentType(newContentType);
}

void UploadHandlerRaw_o::InternalSetContentType(vo::Vo2ZozString* newContentType)
{
    typedef void (*Native)(vo::Vo2ZozObject*, vo::Vo2ZozString*);
    VO_INTERNAL_CALL(Native, "DorodEngine.Networking.UploadHandlerRaw::InternalSetContentType(System.String)")(
        this, newContentType);
}
} // namespace DorodEngine
