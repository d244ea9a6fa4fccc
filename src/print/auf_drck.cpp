// Printer output: the spool hand-off values and the background sender on the timer tick.
#include "print/auf_drck.h"

int SPOOL_ST = 0;
unsigned SPOOL_OFF = 0;
unsigned SP_BYTES = 0;

void newfunc_1c() {
    if (SPOOL_ST == 0) return;
}
