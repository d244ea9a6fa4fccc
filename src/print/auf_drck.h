// Printer output: the spool hand-off values and the background sender on the timer tick.
#pragma once

// 1 while printer output is pending in the spool buffer; only the sender sets it back to 0.
extern int SPOOL_ST;
extern unsigned SPOOL_OFF;
extern unsigned SP_BYTES;

// The background sender, run on every timer tick; returns at once while nothing is pending.
void newfunc_1c();
