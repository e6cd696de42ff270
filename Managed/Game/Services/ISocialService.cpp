/*
 * Gives callers one typed function for each interface call they make on a social service held as a
 * plain object. Each function checks the service for null, then calls through the interface class
 * by slot number, passing its arguments on in the order it received them. No state is kept here,
 * and results come straight from the implementation. The functions do not stand in slot order, so
 * a number cannot be read off from its neighbours.
 */
#include "Managed/Game/Services/ISocialService.h"

namespace SpaceShooter
{
// The template argument spells out the slot's return type and parameters, without the service. It
// and the slot number have to agree with the interface's declaration together.
bool ISocialService_get_IsLoggedIn(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<bool()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 2);
}

// Eight int32_t values follow the flag, so two swapped arguments still compile; check the order at
// each call site.
void ISocialService_LogPlayEndExtended(vo::Vo2ZozObject* service, bool f, int32_t count, int32_t a, int32_t b,
                                       int32_t kind, int32_t m, int32_t tier, int32_t k3, int32_t k4)
{
    vo::CallInterface<void(bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        vo::NullCheck(service), ISocialService_o::vo_Class(), 9, f, count, a, b, kind, m, tier, k3, k4);
}

void ISocialService_LogCountEvent(vo::Vo2ZozObject* service, int32_t n)
{
    vo::CallInterface<void(int32_t)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 13, n);
}

// span is 64 bits wide here and in the call's signature; narrowing either to int32_t would lose
// values above 2147483647.
void ISocialService_LogNewBestStage(vo::Vo2ZozObject* service, int32_t stage, int32_t kind, int64_t span, int32_t count)
{
    vo::CallInterface<void(int32_t, int32_t, int64_t, int32_t)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 11,
                                                                 stage, kind, span, count);
}

// The flags are third and last. bool and int32_t convert to each other silently, so a misplaced
// argument gives no compile error.
void ISocialService_LogStageResult(vo::Vo2ZozObject* service, int32_t a, int32_t b, bool f, int32_t seconds, bool multi)
{
    vo::CallInterface<void(int32_t, int32_t, bool, int32_t, bool)>(vo::NullCheck(service), ISocialService_o::vo_Class(),
                                                                    12, a, b, f, seconds, multi);
}

// Only the service is checked for null; v goes on as it is.
void ISocialService_LogUnitEvent(vo::Vo2ZozObject* service, int32_t players, int32_t a, int32_t b, int32_t kind,
                                 vo::Vo2ZozObject* v)
{
    vo::CallInterface<void(int32_t, int32_t, int32_t, int32_t, vo::Vo2ZozObject*)>(
        vo::NullCheck(service), ISocialService_o::vo_Class(), 10, players, a, b, kind, v);
}

void ISocialService_LogConfigEvent(vo::Vo2ZozObject* service, vo::Vo2ZozObject* v)
{
    vo::CallInterface<void(vo::Vo2ZozObject*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 17, v);
}

void ISocialService_PostScore(vo::Vo2ZozObject* service, int32_t score)
{
    vo::CallInterface<void(int32_t)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 21, score);
}

// Not a prefix of LogPlayEndExtended: kind comes last here but fifth after the service there, so
// arguments cannot be copied across by position.
void ISocialService_LogPlayEnd(vo::Vo2ZozObject* service, bool f, int32_t count, int32_t players, int32_t x,
                               int32_t y, int32_t n, int32_t kind)
{
    vo::CallInterface<void(bool, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
        vo::NullCheck(service), ISocialService_o::vo_Class(), 8, f, count, players, x, y, n, kind);
}

bool ISocialService_get_IsBusy(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<bool()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 0);
}

// Slots 0, 1 and 2 (busy, logging in, logged in) are asked separately, so nothing here ties their
// answers to one moment.
bool ISocialService_get_IsLoggingIn(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<bool()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 1);
}

void ISocialService_add_Changed(vo::Vo2ZozObject* service, SocialChanged_o* listener)
{
    vo::CallInterface<void(SocialChanged_o*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 6, listener);
}

// Differs from add_Changed only in its slot, 7 against 6; a slip between the two would compile and
// do the opposite.
void ISocialService_remove_Changed(vo::Vo2ZozObject* service, SocialChanged_o* listener)
{
    vo::CallInterface<void(SocialChanged_o*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 7, listener);
}

// Has the same shape as LogConfigEvent, so the slot number alone, 14 against 17, tells the two
// calls apart.
void ISocialService_LogNamedEvent(vo::Vo2ZozObject* service, vo::Vo2ZozObject* t)
{
    vo::CallInterface<void(vo::Vo2ZozObject*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 14, t);
}

void ISocialService_LogCountersEvent(vo::Vo2ZozObject* service, int32_t a, int32_t b)
{
    vo::CallInterface<void(int32_t, int32_t)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 15, a, b);
}

void ISocialService_LogPickEvent(vo::Vo2ZozObject* service, int32_t index, bool multi)
{
    vo::CallInterface<void(int32_t, bool)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 16, index, multi);
}

// Returns nothing, so the caller learns no outcome from the call itself; done is handed on without
// a null check.
void ISocialService_Login(vo::Vo2ZozObject* service, LoginDone_o* done)
{
    vo::CallInterface<void(LoginDone_o*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 18, done);
}

// Slot 20, not the one directly after Login's 18.
void ISocialService_Logout(vo::Vo2ZozObject* service)
{
    vo::CallInterface<void()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 20);
}

bool ISocialService_get_HasAppScores(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<bool()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 3);
}

// The pointer comes back unchecked, so a caller has to allow for null.
SocialData_o* ISocialService_get_Data(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<SocialData_o*()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 4);
}

vo::Vo2ZozString* ISocialService_get_UserId(vo::Vo2ZozObject* service)
{
    return vo::CallInterface<vo::Vo2ZozString*()>(vo::NullCheck(service), ISocialService_o::vo_Class(), 5);
}

// Does not ask get_HasAppScores first; a caller that depends on that answer has to test it before
// calling.
void ISocialService_FetchAppScores(vo::Vo2ZozObject* service, DorodEngine::DorodAction_o* done)
{
    vo::CallInterface<void(DorodEngine::DorodAction_o*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 22, done);
}

// Neither userId nor ready is checked here. Their pointer types differ, so swapping them does not
// compile, unlike the integer arguments above.
void ISocialService_GetPicture(vo::Vo2ZozObject* service, vo::Vo2ZozString* userId, PictureReady_o* ready)
{
    vo::CallInterface<void(vo::Vo2ZozString*, PictureReady_o*)>(vo::NullCheck(service), ISocialService_o::vo_Class(), 23,
                                                                 userId, ready);
}
} // namespace SpaceShooter
