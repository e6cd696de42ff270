/*
 * Sends one web request and polls it each frame until its result can be logged. The request field
 * is also the state: non-null means in flight, null means nothing is left to do. Update and
 * OnDestroy both dispose and clear it.
 */
#include "Managed/Game/Samples/WebProbe.h"

#include "Managed/DorodEngine/Debug.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <string>
#include <vector>

namespace Samples
{
namespace
{
std::string WebProbeUtf8(vo::Vo2ZozString* s)
{
    if (s == nullptr)
        return std::string();
    // Three bytes per UTF-16 unit is the most UTF-8 needs: a surrogate pair takes four bytes for
    // two units.
    std::vector<char> out(static_cast<size_t>(s->length) * 3 + 1);
    return std::string(out.data(), vo::UTF16ToUTF8(s->chars, static_cast<size_t>(s->length), out.data()));
}
} // namespace

void WebProbe_o::Start()
{
    request = DorodEngine::DorodWebRequest_o::Get(url != nullptr ? url : VO_LITERAL(""));
    request->SendWebRequest();
}

void WebProbe_o::Update()
{
    if (request == nullptr || !request->get_isDone())
        return;
    std::string line = "WebProbe: " + std::to_string(request->get_responseCode()) + ", " +
                       std::to_string(request->get_downloadedBytes()) + " bytes, ";
    if (request->get_isNetworkError())
        line += "error: " + WebProbeUtf8(request->get_error());
    else
        line += "first line: " + WebProbeUtf8(FirstLine(request->get_downloadHandler()->get_text()));
    DorodEngine::Debug_o::Log(vo::StringNew(line.c_str()));
    // Disposed only after the code, error and text have been read; clearing the field stops later
    // frames from logging again.
    request->Dispose();
    request = nullptr;
}

void WebProbe_o::OnDestroy()
{
    if (request != nullptr)
        request->Dispose();
    request = nullptr;
}

vo::Vo2ZozString* WebProbe_o::FirstLine(vo::Vo2ZozString* text)
{
    if (text == nullptr)
        return VO_LITERAL("");
    int32_t end = 0;
    // Stops at either line-end character, so "ok\r\nmore" gives "ok".
    while (end < text->length && text->chars[end] != u'\n' && text->chars[end] != u'\r')
        ++end;
    return vo::StringNewUTF16(text->chars, end);
}
} // namespace Samples
