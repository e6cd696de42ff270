// The fixed texts of the saved records: keys, log lines and format tags.
#pragma once

namespace SpaceShooter
{
// A score entry's duplicate key: date text, score, first ship, second ship.
inline constexpr char kScoreEntryKeyFormat[] = "{0}|{1}|{2}|{3}";
// A score history log line: rank from 1, score, date text.
inline constexpr char kScoreLogFormat[] = "Score {0}: {1} at {2}";
} // namespace SpaceShooter

namespace SpaceShooter
{
// The older save format's record type names, by kind 0 to 4; each is its
// kind's enumeration member name after the separator.
inline constexpr const char* kLegacyKindMembers[5] = {"Kind_PlayData", "Kind_Settings", "Kind_ReviewData",
                                                      "Kind_ScoreTable", "Kind_ExtraData"};
inline constexpr char kLegacyKindSeparator = '_';
inline constexpr const char* kLegacyTypeNames[5] = {"PlayData", "Settings", "ReviewData", "ScoreTable", "ExtraData"};
} // namespace SpaceShooter
