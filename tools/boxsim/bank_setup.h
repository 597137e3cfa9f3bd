#pragma once
#include <string>

#include "box_core.h"

namespace boxsim {

// Names every bank "<prefix> NN" (NN = 01..64), so that whoever reads them can tell them apart;
// the prefix is cut to leave room for the number.
void NameBanks(Box& box, const std::string& prefix);

// Loads every "NN ...syx" file of a folder (a backup) into bank NN. False with `error` set when
// the folder cannot be read, holds no such file, or one of them holds no valid bank.
bool LoadBankFolder(Box& box, const std::string& folder, std::string& error);

}  // namespace boxsim
