/*
 * Requests a subject's score list and copies the usable elements into the social data it was
 * given. Run sends the graph request only with a login and the read permissions; otherwise it
 * finishes false at once. The answer comes back through OnResult, which checks its shape, empties
 * the data if asked and passes the elements to ParseEntry one by one before finishing.
 */
#include "Managed/Game/Services/Social/FetchScoresStep.h"

#include "Managed/DorodEngine/ManagedSupport.h"
#include "Managed/Game/Services/GameLog.h"
#include "Managed/Game/Services/Social/SocialCast.h"
#include "Platform/ScriptingRuntime/VoText.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace SpaceShooter
{
namespace
{
// Int32.TryParse of the value's text (an optional sign and digits).
bool ScoreTextToInt32(vo::Vo2ZozObject* value, int32_t& out)
{
    // A JSON null under the key arrives here as a null pointer.
    if (value == nullptr)
        return false;
    std::string text = DorodEngine::support::Utf8(vo::Concat(value));
    if (text.empty())
        return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // A sign with no digit after it is not a number.
    if (i == text.size())
        return false;
    // Stricter than strtoll, which skips leading blanks and stops at the first other character:
    // "12.5" is refused here instead of being read as 12.
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    // strtoll reports overflow through errno but never clears it, so an older error would
    // otherwise reject a good score.
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    out = static_cast<int32_t>(parsed);
    return true;
}

vo::Vo2ZozObject* ScoreMember(SocialDictionary* dictionary, const char* key)
{
    vo::Vo2ZozObject* value = nullptr;
    dictionary->TryGetValue(vo::StringNew(key), &value);
    return value;
}

bool ScoreHasMember(SocialDictionary* dictionary, const char* key)
{
    return dictionary->ContainsKey(vo::StringNew(key));
}
} // namespace

void FetchScoresStep_o::Run()
{
    if (SocialSdk_o::get_IsLoggedIn() && HasPermissions(SocialStep_o::vo_GetStatics()->readPermissions))
    {
        GameLog_o::Log(vo::Concat("Social: fetching the scores of ", subject));
        SocialSdk_o::API(vo::Format("{0}/scores", subject), 0,
                         SdkResultCallback_o::New(this, vo::ClassGetMethod(FetchScoresStep_o::vo_Class(), "OnResult", 1)),
                         nullptr);
        return;
    }
    GameLog_o::Log(VO_LITERAL("Social: not logged in with the read permissions, no scores"));
    Finish(false);
}

void FetchScoresStep_o::OnResult(SocialResult_o* result)
{
    bool ok = false;
    if (CheckResult(result) && result->resultDictionary != nullptr && ScoreHasMember(result->resultDictionary, "data"))
    {
        auto* list = SocialAs<SocialList>(ScoreMember(result->resultDictionary, "data"));
        if (list != nullptr)
        {
            // Emptied only once a list has arrived, so a failed request leaves the earlier scores
            // in place.
            if (clearFirst)
                data->Clear();
            // The index is the position even when elements are skipped: if the second of three is
            // unusable, the others keep positions 0 and 2.
            for (int32_t i = 0; i < list->Count(); ++i)
                ParseEntry(i, SocialAs<SocialDictionary>(list->At(i)));
            ok = true;
        }
    }
    Finish(ok);
}

void FetchScoresStep_o::ParseEntry(int32_t position, SocialDictionary* element)
{
    if (element == nullptr || !ScoreHasMember(element, "score") || !ScoreHasMember(element, "user"))
        return;
    auto* user = SocialAs<SocialDictionary>(ScoreMember(element, "user"));
    if (user == nullptr || !ScoreHasMember(user, "name") || !ScoreHasMember(user, "id"))
        return;
    auto* identifier = SocialAs<vo::Vo2ZozString>(ScoreMember(user, "id"));
    auto* name = SocialAs<vo::Vo2ZozString>(ScoreMember(user, "name"));
    int32_t score = 0;
    // The name is not tested: one that is not text is stored as null.
    if (identifier == nullptr || !ScoreTextToInt32(ScoreMember(element, "score"), score))
        return;
    GameLog_o::Log(vo::Format("Social: score {0} {1} {2}", identifier, name, score));
    data->AddOrUpdate(identifier, name, score, position);
}
} // namespace SpaceShooter
