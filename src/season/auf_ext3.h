// Match-day menu: the menu table with its help lines and sptg_menue.
#pragma once

#include <array>

#include "shell/aufstlg.h"

// The seven items and the closing item of key 0.
extern const std::array<u_ch, 8> ausw2;
extern const std::array<const char*, 7> htxt_ausw2;

// Runs the match-day menu until "Zurück"; returns the key that ended it.
int sptg_menue();
