// GameUtil's number and text formats, the integer parse, reading a text
// file, the editor test and the feedback mail.
#include "Managed/Game/Core/GameUtil.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Device.h"
#include "Managed/DorodEngine/Object.h"
#include "Managed/DorodEngine/DorodWebRequestModule/WWW.h"
#include "Managed/Game/Hud/NoticePanel.h"
#include "Managed/Game/Menus/HudController.h"
#include "Managed/Game/Menus/UiRoot.h"
#include "Managed/Game/Services/GameConfig.h"
#include "Managed/Game/Services/GameLog.h"
#include "Platform/ScriptingRuntime/VoException.h"
#include "Platform/ScriptingRuntime/VoParse.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/ScriptingRuntime/VoTextReader.h"

#include <string>

namespace SpaceShooter
{
namespace
{
// Every occurrence of a single unit in text replaced by a literal.
vo::Vo2ZozString* GameUtilTextReplaceUnit(vo::Vo2ZozString* text, char16_t unit, const char16_t* with)
{
    std::u16string out;
    out.reserve(static_cast<size_t>(text->length));
    for (int32_t i = 0; i < text->length; ++i)
    {
        if (text->chars[i] == unit)
            out += with;
        else
            out += text->chars[i];
    }
    return vo::StringNewUTF16(out.data(), static_cast<int32_t>(out.size()));
}

// The escaped text of the mail link: EscapeURL's "+" for a space is "%20"
// there (a literal plus is already "%2B").
vo::Vo2ZozString* GameUtilTextEscapeForMail(vo::Vo2ZozString* text)
{
    vo::Vo2ZozString* escaped = DorodEngine::WWW_o::EscapeURL(text == nullptr ? VO_LITERAL("") : text);
    // The replacement has to follow the escaping, which would otherwise turn the % of %20 into
    // %25.
    return GameUtilTextReplaceUnit(escaped, u'+', u"%20");
}

vo::Vo2ZozString* GameUtilTextOrPlaceholder(vo::Vo2ZozString* text)
{
    return text == nullptr || text->length == 0 ? VO_LITERAL("-") : text;
}
} // namespace

// Gives the class the short name and the owner of a nested type; the C++ name joins the two.
void GameUtil_TextHandler_Hook(vo::ClassInfo* klass)
{
    klass->name = "TextHandler";
    klass->declaringType = GameUtil_o::vo_Class();
}

// Sign and grouping are left to the format here, while GroupThousands writes negative numbers
// without separators.
vo::Vo2ZozString* GameUtil_o::FormatNumber(int32_t n)
{
    return vo::Format("{0:N0}", n);
}

// Any kind other than 0 and 1, negative ones included, takes the third text. Kind 1 with the value
// 7 and the table text Loaded gives [Loaded 7] when wrapped.
vo::Vo2ZozString* GameUtil_o::FormatKindText(int32_t kind, vo::Vo2ZozObject* value, bool wrap)
{
    // The login button's labels hold 28 to 30, so the first two kinds' texts
    // sit at 34 and 35.
    const int32_t id = kind == 0 ? kStageKindText0 : kind == 1 ? kStageKindText1 : kStageKindTextOther;
    UiRoot_o* root = UiRoot_o::get_Current();
    vo::Vo2ZozString* text = DorodEngine::Object_o::op_Implicit(root) ? root->GetText(id) : VO_LITERAL("");
    vo::Vo2ZozString* result = vo::Format("{0} {1}", text, value);
    return wrap ? vo::Format("[{0}]", result) : result;
}

// The whole text has to be an int32: 12a and 2147483648 both give the default.
int32_t GameUtil_o::ParseIntOrDefault(vo::Vo2ZozString* text, int32_t defaultValue)
{
    int32_t value = 0;
    return vo::Int32TryParse(text, &value) ? value : defaultValue;
}

// Runs to the end before it returns. The handler is called at most once, with the whole text, and
// a failure is reported only as a log line.
void GameUtil_o::ReadTextFile(vo::Vo2ZozString* path, GameUtil_TextHandler_o* handler)
{
    // The handler's call is inside the try too: a managed exception it raises, or a null handler,
    // ends in the same kind of log line as a file that cannot be opened.
    try
    {
        auto* reader = vo::New<vo::StreamReader_o>(path);
        std::u16string whole;
        int32_t left = 0;
        // Each pass takes the whole buffered block; without the Skip the same units would come
        // again. A null block ends the loop.
        while (const char16_t* units = reader->UnitsLeft(&left))
        {
            whole.append(units, static_cast<size_t>(left));
            reader->Skip(left);
        }
        // Released before the handler runs, so the handler does not meet a file this reader still
        // holds.
        reader->Dispose();
        vo::Vo2ZozString* text = vo::StringNewUTF16(whole.data(), static_cast<int32_t>(whole.size()));
        vo::NullCheck(handler)->Invoke(text);
    }
    catch (const vo::ManagedException& failure)
    {
        vo::Vo2ZozException* exception = failure.GetException();
        GameLog_o::Log(vo::Format("GameUtil: reading {0} failed: {1}: {2}", path, vo::ClassGetFullName(exception->klass),
                                  exception->message));
    }
}

bool GameUtil_o::IsEditorPlatform()
{
    const int32_t platform = DorodEngine::Application_o::get_platform();
    return platform == 0 || platform == 7;
}

vo::Vo2ZozString* GameUtil_o::MailLink(vo::Vo2ZozString* subject, vo::Vo2ZozString* body)
{
    // Only subject and body are escaped; a raw & in either would start a new field of the link.
    // The recipient goes in as stored.
    return vo::Format("mailto:{0}?subject={1}&body={2}", vo_GetStatics()->mailRecipient,
                      GameUtilTextEscapeForMail(subject), GameUtilTextEscapeForMail(body));
}

void GameUtil_o::SendMail(vo::Vo2ZozString* subject, vo::Vo2ZozString* body)
{
    DorodEngine::Application_o::OpenURL(MailLink(subject, body));
}

// The texts wait in the request object until the player answers. Without a HUD nothing is asked
// and nothing is sent.
void GameUtil_o::AskToSendFeedback(vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)
{
    auto* request = vo::New<GameUtil_FeedbackRequest_o>();
    request->text1 = text1;
    request->text2 = text2;
    request->text3 = text3;
    HudController_o* hud = HudController_o::get_Current();
    if (!DorodEngine::Object_o::op_Implicit(hud))
        return;
    // OnAnswer is looked up by its name and parameter count, so a rename there has to be made here
    // as well.
    auto* answer = NoticeAnswer_o::New(request, vo::ClassGetMethod(GameUtil_FeedbackRequest_o::vo_Class(), "OnAnswer", 1));
    hud->ShowNotice(VO_LITERAL("Saving or loading went wrong. Send us a mail about it?"), 1, answer);
}

void GameUtil_FeedbackRequest_o::OnAnswer(bool yes)
{
    if (yes)
        GameUtil_o::ComposeFeedbackMail(text1, text2, text3);
}

vo::Vo2ZozString* GameUtil_o::FeedbackBody(vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)
{
    GameConfig_o* config = GameConfig_o::get_Instance();
    vo::Vo2ZozString* version = DorodEngine::Object_o::op_Implicit(config) ? config->GetVersionText() : VO_LITERAL("");
    vo::Vo2ZozString* header = vo::Concat(
        vo::Concat(VO_LITERAL("Please tell us what happened above this line.\n\n"), vo::Format("Version: {0}\n", version)),
        vo::Concat(vo::Format("Device: {0}\n", DorodEngine::Device_o::get_generation()),
                   vo::Format("System: {0}\n", DorodEngine::Device_o::get_systemVersion())));
    // The header already ends in a line break, so the one after {0} leaves a blank line before the
    // details.
    return vo::Format("{0}\n{1}{2}{3}", header, vo::Format("Detail: {0}\n", GameUtilTextOrPlaceholder(text1)),
                      vo::Format("Where: {0}\n", GameUtilTextOrPlaceholder(text2)),
                      vo::Format("Context: {0}\n", GameUtilTextOrPlaceholder(text3)));
}

// The body is put together as plain text and escaped only in MailLink; escaping it here as well
// would escape each % a second time.
void GameUtil_o::ComposeFeedbackMail(vo::Vo2ZozString* text1, vo::Vo2ZozString* text2, vo::Vo2ZozString* text3)
{
    SendMail(VO_LITERAL("Dorod feedback"), FeedbackBody(text1, text2, text3));
}
} // namespace SpaceShooter
