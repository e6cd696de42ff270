// The audio middleware's banks that the Data folder's "audiobanks.txt" names
// (written by the data builder from the game description), loaded into the
// studio stand-in at start-up. (The game's calls log the data its effects
// are given.)
#pragma once

#include <string>

// Loads each line's bank ("bank<TAB>bus path<TAB>effect..."): the bank, the
// bus with a channel group, its effects in order. No file is no banks; a
// line that names no bank is skipped with one error, and so is a file too
// large to be a bank list.
void LoadAudioBanks(const std::string& dataFolder);

