/*
 * Puts a managed face on the native social SDK. Requests run in the native SDK during the call,
 * but their answers are converted to managed objects and queued, so a callback never runs inside
 * the request that caused it. DeliverAnswers later hands out the queue and must be called for any
 * callback to arrive. The statics hold the waiting answers and whether the SDK's folder has been
 * chosen.
 */
#include "Managed/Game/Services/Social/SocialSdk.h"

#include "Managed/DorodEngine/Application.h"
#include "Managed/DorodEngine/Debug.h"
#include "Managed/DorodEngine/ManagedSupport.h"
#include "Platform/ScriptingRuntime/VoCorlib.h"
#include "Platform/ScriptingRuntime/VoDateTime.h"
#include "Platform/ScriptingRuntime/VoText.h"
#include "Platform/SocialSdk/SocialSdk.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace SpaceShooter
{
namespace
{
using DorodEngine::support::Utf8;

// DateTime ticks at the start of 1970, the offset between Unix seconds and managed dates.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

vo::Vo2ZozString* SocialText(const std::string& text)
{
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return vo::StringNewLength(text.data(), text.size());
}

// The managed form of an answer's JSON: objects as dictionaries, arrays as
// lists, whole numbers as boxed Int64, other numbers as boxed Double.
vo::Vo2ZozObject* SocialJsonToManaged(const socialsdk::JsonValue& value)
{
    switch (value.kind)
    {
    // A null member stays in its dictionary with a null value, so ContainsKey is true for it while
    // its value is null.
    case socialsdk::JsonValue::kNull: return nullptr;
    case socialsdk::JsonValue::kBool:
    {
        bool flag = value.flag;
        return vo::Box(vo::corlib::Boolean(), &flag);
    }
    case socialsdk::JsonValue::kNumber:
    {
        char* end = nullptr;
        // Cleared first because strtoll sets errno on overflow but never resets it.
        errno = 0;
        long long whole = std::strtoll(value.text.c_str(), &end, 10);
        // Whole means the entire text was consumed without overflow: "42" becomes Int64 42, while
        // "1e3" stops at the "e" and "9223372036854775808" overflows, so both become Double.
        if (*end == '\0' && errno == 0)
        {
            int64_t boxed = whole;
            return vo::Box(vo::corlib::Int64(), &boxed);
        }
        double real = std::strtod(value.text.c_str(), nullptr);
        return vo::Box(vo::corlib::Double(), &real);
    }
    case socialsdk::JsonValue::kString: return SocialText(value.text);
    case socialsdk::JsonValue::kArray:
    {
        SocialList* list = SocialList::New();
        for (const auto& item : value.items)
            list->Add(SocialJsonToManaged(item));
        return list;
    }
    case socialsdk::JsonValue::kObject:
    {
        SocialDictionary* dictionary = SocialDictionary::New();
        for (const auto& [name, member] : value.members)
            dictionary->Set(SocialText(name), SocialJsonToManaged(member));
        return dictionary;
    }
    }
    return nullptr;
}

SocialResult_o* SocialResultOf(const socialsdk::Answer& answer)
{
    auto* result = vo::New<SocialResult_o>();
    result->error = SocialText(answer.error);
    result->rawResult = SocialText(answer.raw);
    result->cancelled = answer.cancelled;
    socialsdk::JsonValue tree;
    std::string error;
    // Text that does not parse, or whose root is an array or a plain value, leaves the dictionary
    // null. The parser's message is dropped and result->error keeps only the SDK's own error.
    if (!answer.raw.empty() && socialsdk::ParseSocialJson(answer.raw, tree, error) &&
        tree.kind == socialsdk::JsonValue::kObject)
        result->resultDictionary = static_cast<SocialDictionary*>(SocialJsonToManaged(tree));
    return result;
}

std::vector<std::string> SocialNamesOf(SocialNames* names)
{
    std::vector<std::string> out;
    // A null list is treated as no permissions.
    if (names != nullptr)
        for (int32_t i = 0; i < names->Count(); ++i)
            out.push_back(Utf8(names->At(i)));
    return out;
}

// Fills only the request part of the answer; the initialisation fields stay unset, so Deliver
// calls just the request's callback.
SdkAnswer_o* SocialAnswerFor(SdkResultCallback_o* callback, const socialsdk::Answer& answer)
{
    auto* queued = vo::New<SdkAnswer_o>();
    queued->callback = callback;
    queued->result = SocialResultOf(answer);
    return queued;
}
} // namespace

void SocialSdk_o::Queue(SdkAnswer_o* answer)
{
    auto* statics = vo_GetStatics();
    // DeliverAnswers takes the whole list away, so a new one is made on the next use.
    if (statics->pending == nullptr)
        statics->pending = SdkAnswerList::New();
    statics->pending->Add(answer);
}

bool SocialSdk_o::get_IsInitialized()
{
    // Still false between Init and the delivery of its answer, because SdkAnswer.Deliver, not
    // Init, finishes the initialisation.
    return socialsdk::TheSocialSdk().IsInitialized();
}

void SocialSdk_o::Init(SdkInitDone_o* onInit, SdkVisibility_o* onVisibility)
{
    auto* statics = vo_GetStatics();
    socialsdk::SocialSdk& sdk = socialsdk::TheSocialSdk();
    // The folder has to be known before Initialize reads the state. It is chosen once, and a
    // folder given to ResetForTests is not replaced here.
    if (!statics->folderChosen)
    {
        statics->folderChosen = true;
        sdk.SetFolder(Utf8(DorodEngine::Application_o::persistentDataPath()));
    }
    std::string error;
    bool hidden = false;
    bool read = sdk.Initialize(error, hidden);
    // An unreadable state is only logged; unless the game is hidden, the initialisation still
    // completes and the caller is not told of the error.
    if (!read && !error.empty())
        DorodEngine::Debug_o::LogError(vo::Concat("SocialSdk: the state could not be read, running without an account: ",
                                                  SocialText(error)));
    auto* answer = vo::New<SdkAnswer_o>();
    // Exactly one callback is kept. When hidden, completesInit stays unset, so delivering this
    // answer does not mark the SDK as initialised.
    if (hidden)
    {
        answer->visibility = onVisibility;
        answer->shown = false;
    }
    else
    {
        answer->initDone = onInit;
        answer->completesInit = true;
    }
    Queue(answer);
}

void SocialSdk_o::ActivateApp()
{
    socialsdk::TheSocialSdk().ActivateApp();
}

bool SocialSdk_o::get_IsLoggedIn()
{
    return socialsdk::TheSocialSdk().IsLoggedIn();
}

// Builds a new managed copy on each call, so changing the returned token does not change the
// SDK's; null when nobody is logged in.
SocialToken_o* SocialSdk_o::get_CurrentToken()
{
    socialsdk::SocialSdk& sdk = socialsdk::TheSocialSdk();
    if (!sdk.IsLoggedIn())
        return nullptr;
    socialsdk::Token token = sdk.CurrentToken();
    auto* managed = vo::New<SocialToken_o>();
    managed->tokenString = SocialText(token.text);
    // Seconds beyond DateTime's range are clamped to its ends.
    const int64_t maxSeconds = (vo::kMaxDateTimeTicks - kUnixEpochTicks) / vo::kTicksPerSecond;
    const int64_t minSeconds = -kUnixEpochTicks / vo::kTicksPerSecond;
    // Clamped before the multiplication below, which could otherwise overflow 64 bits. An expiry
    // of 0 gives the epoch ticks themselves, and the lower limit of -62135596800 seconds gives
    // tick 0.
    int64_t seconds = token.expiryUnixSeconds < minSeconds   ? minSeconds
                      : token.expiryUnixSeconds > maxSeconds ? maxSeconds
                                                             : token.expiryUnixSeconds;
    managed->expirationTicks = kUnixEpochTicks + seconds * vo::kTicksPerSecond;
    managed->permissions = SocialNames::New();
    for (const std::string& p : token.permissions)
        managed->permissions->Add(SocialText(p));
    managed->userId = SocialText(token.userId);
    return managed;
}

void SocialSdk_o::RefreshCurrentAccessToken(SdkResultCallback_o* callback)
{
    // The native refresh has already returned when its answer is queued. A null callback still
    // takes a place in the queue, and Deliver skips it.
    Queue(SocialAnswerFor(callback, socialsdk::TheSocialSdk().RefreshToken()));
}

void SocialSdk_o::LogInWithReadPermissions(SocialNames* permissions, SdkResultCallback_o* callback)
{
    // The last argument is all that separates the read log-in from the publish one.
    Queue(SocialAnswerFor(callback, socialsdk::TheSocialSdk().LogIn(SocialNamesOf(permissions), false)));
}

void SocialSdk_o::LogInWithPublishPermissions(SocialNames* permissions, SdkResultCallback_o* callback)
{
    Queue(SocialAnswerFor(callback, socialsdk::TheSocialSdk().LogIn(SocialNamesOf(permissions), true)));
}

void SocialSdk_o::LogOut()
{
    // Queues nothing and leaves the pending answers alone, so callbacks of earlier requests can
    // still arrive after the log-out.
    socialsdk::TheSocialSdk().LogOut();
}

void SocialSdk_o::API(vo::Vo2ZozString* path, int32_t method, SdkResultCallback_o* callback, SocialTextForm* formData)
{
    socialsdk::FormFields fields;
    if (formData != nullptr)
        for (auto it = formData->Begin(); it.MoveNext();)
            fields.emplace_back(Utf8(it.Key()), Utf8(it.Value()));
    // Method 1 sets the native call's flag; any other value leaves it false.
    socialsdk::Answer answer = socialsdk::TheSocialSdk().Graph(Utf8(path), method == 1, fields, nullptr);
    // The request has been made either way; without a callback its answer is dropped.
    if (callback != nullptr)
        Queue(SocialAnswerFor(callback, answer));
}

void SocialSdk_o::APIWithForm(vo::Vo2ZozString* path, int32_t method, SdkResultCallback_o* callback,
                              SocialForm_o* form)
{
    std::vector<uint8_t> bytes;
    // A null form or one without data sends an empty byte block; otherwise the whole array is
    // copied, for the native call takes a vector.
    if (form != nullptr && form->data != nullptr)
        bytes.assign(form->data->Data(), form->data->Data() + form->data->maxLength);
    socialsdk::Answer answer = socialsdk::TheSocialSdk().Graph(Utf8(path), method == 1, {}, &bytes);
    if (callback != nullptr)
        Queue(SocialAnswerFor(callback, answer));
}

vo::Vo2ZozString* SocialSdk_o::get_AppId()
{
    return SocialText(socialsdk::TheSocialSdk().AppId());
}

void SocialSdk_o::LogAppEvent(vo::Vo2ZozString* name, vo::Vo2ZozObject* valueToSum, SocialDictionary* parameters)
{
    socialsdk::FormFields fields;
    // Any boxed number is accepted, because it is sent as its text; null leaves the field out.
    if (valueToSum != nullptr)
        fields.emplace_back("_valueToSum", Utf8(vo::Concat(valueToSum)));
    if (parameters != nullptr)
        for (auto it = parameters->Begin(); it.MoveNext();)
            fields.emplace_back(Utf8(it.Key()), it.Value() == nullptr
                                                    ? std::string()
                                                    : Utf8(vo::Concat(it.Value())));
    socialsdk::TheSocialSdk().LogAppEvent(Utf8(name), std::move(fields));
}

void SocialSdk_o::DeliverAnswers()
{
    auto* statics = vo_GetStatics();
    SdkAnswerList* due = statics->pending;
    if (due == nullptr || due->Count() == 0)
        return;
    // Detached before the loop because a callback may start another request. Its answer then goes
    // into a new list and waits for the next call, so this loop stays bounded.
    statics->pending = nullptr;
    for (int32_t i = 0; i < due->Count(); ++i)
        due->At(i)->Deliver();
}

int32_t SocialSdk_o::get_PendingCount()
{
    SdkAnswerList* pending = vo_GetStatics()->pending;
    // Answers of a batch being delivered are no longer counted, since DeliverAnswers has already
    // detached them.
    return pending == nullptr ? 0 : pending->Count();
}

void SocialSdk_o::ResetForTests(vo::Vo2ZozString* folder)
{
    auto* statics = vo_GetStatics();
    // Waiting answers are discarded, and their callbacks are never called.
    statics->pending = nullptr;
    socialsdk::TheSocialSdk().Reset();
    // With a null folder the next Init chooses the persistent data path again.
    statics->folderChosen = folder != nullptr;
    if (folder != nullptr)
        socialsdk::TheSocialSdk().SetFolder(Utf8(folder));
}
} // namespace SpaceShooter
