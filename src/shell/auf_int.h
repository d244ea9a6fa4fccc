// Interrupt hooks: the timer tick for the background printer sender, Ctrl-Break and the critical-error handler.
#pragma once

void newint_1c();
void altint_1c();
int break_handler();
void harderror_handler(int errval, int ax, int bp, int si);
