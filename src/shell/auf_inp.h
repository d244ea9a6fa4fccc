// Masked field input: m_input, the full-width field with cursor movement and insert mode.
#pragma once

// 0 overwrite, 1 insert; kept from one field and one dialog to the next for the whole run.
extern int ins_flag;

int m_input(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int attr);
