// The fixed texts of the saved records: keys, log lines and format tags.
#pragma once

namespace SpaceShooter
{
// A score entry's duplicate key: date text, score, first ship, second ship.
inline constexpr char kScoreEntryKeyFormat[] = "{0}|{1}|{2}|{3}";
// A score history log line: rank from 1, score, date text.
inline constexpr char kScoreLogFormat[] = "Score {0}: {1} at {2}";
} // namespace SpaceShooter
