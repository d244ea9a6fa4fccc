// Masked field input: m_input, the full-width field with cursor movement and insert mode.
#include "shell/auf_inp.h"

#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_maus.h"

// Edits one fixed-width text field in place: the caller's buffer is both the start value and the
// working copy, and each change goes to buffer and screen together. Accepted characters are stored
// first; other keys are tested as end keys, then as editing keys. The insert mode is shared by all
// fields.
int ins_flag = 0;

namespace {

// Blanks the cells from position p to the end of the field and draws the text there again.
void redraw_from(int zl, int sp, const char* buf, int lgth, int p, int attr) {
    // Character 219 in the field colour wipes the old text, so it must come before the characters
    // drawn over it in color0.
    wr_char(zl, sp + p, 219, attr, lgth - p);
    for (int i = p; i < lgth; ++i) wr_char(zl, sp + i, static_cast<uint8_t>(buf[i]), color0, 1);
}

}  // namespace

int m_input(int tvzl, int tvsp, char* str_buf, int str_lgth, int num, const char* tkey, int attr) {
    if (str_lgth <= 0) return 13;
    // Bytes behind an earlier terminator become visible again, so the caller must have set all
    // str_lgth bytes.
    for (int i = 0; i < str_lgth; ++i)
        if (str_buf[i] == 0) str_buf[i] = ' ';
    const int last = str_lgth - 1;
    int p = 0;
    set_cursor(tvzl, tvsp);
    auto move_to = [&](int np) {
        del_cursor(tvzl, tvsp + p);
        p = np;
        set_cursor(tvzl, tvsp + p);
    };
    int code = 0;
    for (;;) {
        const int cls = InChar(code);
        if (cls == 1 && in_range(num, code)) {
            const char ch = static_cast<char>(code);
            if (ins_flag == 0) {
                del_cursor(tvzl, tvsp + p);
                wr_char(tvzl, tvsp + p, 219, attr, 1);
                wr_char(tvzl, tvsp + p, static_cast<uint8_t>(ch), color0, 1);
                str_buf[p] = ch;
                if (p < last) ++p;
                set_cursor(tvzl, tvsp + p);
            } else if (str_buf[last] == ' ' && p < last) {
                del_cursor(tvzl, tvsp + p);
                for (int i = last; i > p; --i) str_buf[i] = str_buf[i - 1];
                str_buf[p] = ch;
                redraw_from(tvzl, tvsp, str_buf, str_lgth, p, attr);
                ++p;
                set_cursor(tvzl, tvsp + p);
            } else if (p == last && str_buf[last] == ' ') {
                del_cursor(tvzl, tvsp + p);
                str_buf[p] = ch;
                wr_char(tvzl, tvsp + p, 219, attr, 1);
                wr_char(tvzl, tvsp + p, static_cast<uint8_t>(ch), color0, 1);
                set_cursor(tvzl, tvsp + p);
            } else {
                trill();
            }
            continue;
        }
        // Tested before the switch, so an editing key listed in tkey ends the field instead of
        // editing.
        if (is_tkey(tkey, code)) break;
        switch (code) {
        case 8:
            if (p > 0) {
                del_cursor(tvzl, tvsp + p);
                --p;
                for (int i = p; i < last; ++i) str_buf[i] = str_buf[i + 1];
                str_buf[last] = ' ';
                redraw_from(tvzl, tvsp, str_buf, str_lgth, p, attr);
                set_cursor(tvzl, tvsp + p);
            }
            break;
        case 75:
            if (p > 0) move_to(p - 1);
            break;
        case 77:
            if (p < last) move_to(p + 1);
            break;
        case 82:
            ins_flag = ins_flag ? 0 : 1;
            break;
        case 83:
            del_cursor(tvzl, tvsp + p);
            for (int i = p; i < last; ++i) str_buf[i] = str_buf[i + 1];
            str_buf[last] = ' ';
            redraw_from(tvzl, tvsp, str_buf, str_lgth, p, attr);
            set_cursor(tvzl, tvsp + p);
            break;
        default:
            break;
        }
    }
    del_cursor(tvzl, tvsp + p);
    // The buffer needs str_lgth + 1 bytes; trailing blanks stay in the result.
    str_buf[str_lgth] = 0;
    return code;
}
