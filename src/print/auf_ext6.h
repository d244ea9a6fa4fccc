// The control-code editor: the driver's functions on three pages, the printer-type question and
// the saving of a driver.
#pragma once

// The editor; flag 1 edits the active driver, 2 starts a new one with every code field empty.
// It always ends through the save step.
void steuer_zchn(int flag);
// Saves the driver (flag as for steuer_zchn): 1 saved, 0 not saved.
int save_treiber(int flag);
// Asks for the printer type (A, B, C) and sets drucker_typ.
void auswahl_drtyp();
