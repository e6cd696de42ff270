// The records the native game-centre side writes straight into managed
// memory (one alone by address, or the elements of a managed array of the
// type): the value types GcUserProfileData, GcAchievementData,
// GcAchievementDescriptionData and GcScoreData of the managed platform's
// assembly, field for field in declaration order.
#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

struct GcUserProfileDataRecord
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image; // a Texture2D
};

struct GcAchievementDataRecord
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    // Whole seconds since 1970-01-01, truncated.
    int32_t lastReportedDate;
};

struct GcAchievementDescriptionDataRecord
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image; // a Texture2D; null when sent
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcScoreDataRecord
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    // Whole seconds since 1970-01-01, truncated.
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// Whether the managed record types of the game-centre class table have the
// layouts above (each field's offset and the value size); every difference
// and every missing type or field is logged as an error. Main thread, with
// the scripting runtime up.
bool GameCenterRecordLayoutsMatch();
