// Statistics menu: the menu table with its help lines and stat_menue.
#pragma once

#include <array>

#include "shell/aufstlg.h"

// The nine items and the closing item of key 0.
extern const std::array<u_ch, 10> ausw3;
extern const std::array<const char*, 9> htxt_ausw3;

// Runs the statistics menu until "Zurück"; returns the key that ended it.
int stat_menue();
