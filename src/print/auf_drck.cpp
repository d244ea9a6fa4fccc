// Printer output and the lineup printout: the status test, the spool and its hand-off, the background sender on the timer tick, the control-code senders, the paper field and the print dialog.
#include "print/auf_drck.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/timer.h"
#include "print/auf_trb.h"
#include "season/auf_disk.h"
#include "shell/auf_bdos.h"
#include "shell/auf_ext1.h"
#include "shell/auf_in2.h"
#include "shell/auf_maus.h"
#include "shell/aufstlg.h"
#include "shell/window12.h"

unsigned spool_ptr1 = 0;
unsigned SPOOL_OFF = 0;
unsigned SP_BYTES = 0;
int SPOOL_ST = 0;
int mldg_flag = 0;

int drck_status() { return printer::status() & 0xFF; }

void spool_put(uint8_t b) {
    if (spool_ptr1 < spool_ptr.size()) spool_ptr[spool_ptr1++] = b;
}

void spool_start() {
    if (SPOOL_ST != 0 || spool_ptr1 == 0) return;
    SP_BYTES = spool_ptr1;
    SPOOL_OFF = 0;
    SPOOL_ST = 1;
}

// ---- the background sender -------------------------------------------------------------------

namespace {

// The sender's messages stay this long while the program goes on, and are then blanked.
constexpr uint64_t mldg_ms = 2000;
constexpr int mldg_zellen = 78;
constexpr int mldg_x0 = 8, mldg_x1 = 8 * (1 + mldg_zellen) - 1, mldg_y0 = 16 * mldg_zl, mldg_y1 = mldg_y0 + 15;

struct sender_mldg {
    bool gezeigt = false;   // shown, its time not yet up
    bool verdeckt = false;  // time up while the program showed something else there
    uint64_t bis = 0;
    uint64_t serial = 0;
    std::vector<uint8_t> bild;  // the cells as the message left them
};
sender_mldg s_mldg;

std::vector<uint8_t>& mldg_puffer(std::vector<uint8_t>& v) {
    v.resize(gfx::imagesize(mldg_x0, mldg_y0, mldg_x1, mldg_y1));
    return v;
}

bool mldg_zu_sehen() {
    static std::vector<uint8_t> jetzt;
    gfx::getimage(mldg_x0, mldg_y0, mldg_x1, mldg_y1, mldg_puffer(jetzt));
    return jetzt == s_mldg.bild;
}

// Shows a message of the sender on the message line: no window but the main screen (never
// closed) and the full-screen ones holds that line in its background save, and the program
// goes on while it is shown.
void zeige_mldg(const char* text) {
    wr_char(mldg_zl, 1, 219, color15, mldg_zellen);
    wr_str(mldg_zl, 1, 79, color0, text);
    gfx::getimage(mldg_x0, mldg_y0, mldg_x1, mldg_y1, mldg_puffer(s_mldg.bild));
    s_mldg.bis = timer::now_ms() + mldg_ms;
    s_mldg.gezeigt = true;
    s_mldg.verdeckt = false;
}

// Blanks the message when its time is up, unless the program has drawn over it meanwhile. A
// message that a full-screen window had saved with its background and puts back when it
// closes is blanked as soon as it shows again.
void mldg_pflege() {
    if (s_mldg.gezeigt) {
        if (timer::now_ms() < s_mldg.bis) return;
        s_mldg.gezeigt = false;
        if (mldg_zu_sehen()) {
            wr_char(mldg_zl, 1, 219, color15, mldg_zellen);
            return;
        }
        s_mldg.verdeckt = true;
        s_mldg.serial = gfx::frame_serial();
        return;
    }
    if (gfx::frame_serial() == s_mldg.serial) return;  // nothing drawn since the last look
    s_mldg.serial = gfx::frame_serial();
    if (!mldg_zu_sehen()) return;
    s_mldg.verdeckt = false;
    wr_char(mldg_zl, 1, 219, color15, mldg_zellen);
}

// Off-line, timed out or failed, and not merely out of paper.
bool drck_fehler(int st) {
    return ((st & (drck_timeout | drck_io_fehler)) != 0 || (st & drck_selected) == 0) && (st & drck_kein_papier) == 0;
}

void kein_papier() {
    if (mldg_flag != 1) zeige_mldg("Drucker hat kein Papier mehr");
    mldg_flag = 1;
}

void spool_ende() {
    SPOOL_ST = 0;
    drck_job_ende();
}

void abbruch() {
    zeige_mldg("Druck abgebrochen");
    spool_ende();
}

constexpr int max_bytes_tick = 20;
constexpr int busy_polls = 10;

// The harness waits for the sender at the end of a script.
[[maybe_unused]] const bool probe_da = (plat::set_sender_idle_probe(sender_idle), true);

}  // namespace

namespace {

// Says where a printout went, or where its bytes were kept when it failed; a raw printout that
// went out says nothing.
void job_mldg(const printer::JobResult& r) {
    if (r.ok && r.where.empty()) return;
    // The host path in the program's own form: code page 437, backslashes.
    std::string ort;
    if (!cp437::from_utf8(r.where, ort)) ort = r.where;
    std::replace(ort.begin(), ort.end(), '/', '\\');
    std::string text = (r.ok ? "Ausdruck: "_cp : "Druck abgebrochen, Daten in "_cp) + ort;
    if (!r.ok && ort.empty()) text = "Druck abgebrochen"_cp;
    if (!r.ok && !r.raw.empty()) text = "Vom Drucksystem abgelehnt, gespeichert in "_cp + ort;
    // The printing service's request id is the queue's name, '-' and the job's number.
    if (r.ok && !r.request.empty()) {
        const size_t minus = r.request.rfind('-');
        std::string queue, job;
        cp437::from_utf8(r.request.substr(0, minus == std::string::npos ? r.request.size() : minus), queue);
        if (minus != std::string::npos) cp437::from_utf8(r.request.substr(minus + 1), job);
        text = "Ausdruck an "_cp + queue + (job.empty() ? "" : ", Auftrag " + job);
    }
    // A long path keeps its end, the file's own name.
    if (text.size() > static_cast<size_t>(mldg_zellen)) text = "..." + text.substr(text.size() - mldg_zellen + 3);
    zeige_mldg(text.c_str());
}

}  // namespace

void drck_job_ende() { job_mldg(printer::end_job(drucker_nadeln())); }

void drck_beenden() {
    // A target that takes a whole printout at once gets the rest of the spool now.
    if (SPOOL_ST == 1 && printer::never_busy() && drck_bereit(drck_status())) newfunc_1c();
    if (SPOOL_ST == 1) {
        const size_t off = std::min<size_t>(SPOOL_OFF, spool_ptr.size());
        const size_t n = std::min<size_t>(SP_BYTES, spool_ptr.size() - off);
        printer::keep_raw(std::span<const uint8_t>(spool_ptr).subspan(off, n));
        SPOOL_ST = 0;
    }
    printer::end_job(drucker_nadeln());  // a hardcopy cut short: what reached the printer so far
    printer::finish_jobs(std::chrono::milliseconds(500));
}

bool sender_idle() { return SPOOL_ST == 0 && !s_mldg.gezeigt && !printer::jobs_pending(); }

void newfunc_1c() {
    if (s_mldg.gezeigt || s_mldg.verdeckt) mldg_pflege();
    // A command target's printout that ended meanwhile in the background.
    for (const printer::JobResult& r : printer::finished_jobs()) job_mldg(r);
    if (SPOOL_ST == 0) return;
    if (SP_BYTES == 0 || SPOOL_OFF >= spool_ptr.size()) return spool_ende();

    const int st = drck_status();
    if (drck_fehler(st)) return abbruch();
    if (st & drck_kein_papier) return kein_papier();
    mldg_flag = 0;
    bool frei = false;
    for (int i = 0; i < busy_polls && !frei; ++i) frei = (drck_status() & drck_nicht_busy) != 0;
    if (!frei) return;

    // A target that can never be busy takes the whole printout at once.
    const unsigned anz = printer::never_busy() ? SP_BYTES : max_bytes_tick;
    for (unsigned n = 0; n < anz; ++n) {
        if (SPOOL_OFF >= spool_ptr.size()) return spool_ende();
        const int r = printer::print_char(spool_ptr[SPOOL_OFF]) & 0xFF;
        if (drck_fehler(r)) return abbruch();
        if (r & drck_kein_papier) return kein_papier();  // the same byte again next time
        ++SPOOL_OFF;
        if (--SP_BYTES == 0) return spool_ende();
    }
}

// ---- control-code senders --------------------------------------------------------------------

namespace {

uint8_t low_byte(int16_t code) { return static_cast<uint8_t>(static_cast<uint16_t>(code) & 0xFF); }

// Appends the codes of the function from slot anf, up to its first empty slot.
void sende_fkt(int anf) {
    const int anz = drck_fkt_lgth(anf);
    for (int i = anf; i < anf + anz; ++i) {
        if (drck_st_zchn[i] == code_end) break;
        spool_put(low_byte(drck_st_zchn[i]));
    }
}

void sende_zahl(int wert) {
    std::array<char, 12> txt{};
    const auto res = std::to_chars(txt.data(), txt.data() + txt.size(), wert);
    for (const char* p = txt.data(); p < res.ptr; ++p) spool_put(static_cast<uint8_t>(*p));
}

// Appends the codes of a function that takes numbers: a placeholder appends a number's
// digits. With one number every placeholder takes it; with two, the first placeholder takes
// the first and the second the second, further ones append nothing. Returns the placeholders
// met, or -1 when the function is empty (nothing appended).
int sende_param(int anf, std::initializer_list<int> werte) {
    if (drck_st_zchn[anf] == code_end) return -1;
    const int anz = drck_fkt_lgth(anf);
    int platzh = 0;
    for (int i = anf; i < anf + anz; ++i) {
        const int16_t c = drck_st_zchn[i];
        if (c == code_end) break;
        if (c != code_param) {
            spool_put(low_byte(c));
            continue;
        }
        if (werte.size() == 1) sende_zahl(*werte.begin());
        else if (static_cast<size_t>(platzh) < werte.size()) sende_zahl(werte.begin()[platzh]);
        ++platzh;
    }
    return platzh;
}

}  // namespace

void zchn10_zoll() { sende_fkt(trb::zchn10); }
void zchn12_zoll() { sende_fkt(trb::zchn12); }
void schmal_ein() { sende_fkt(trb::schmal_ein); }
void schmal_aus() { sende_fkt(trb::schmal_aus); }
void breit_ein() { sende_fkt(trb::breit_ein); }
void breit_aus() { sende_fkt(trb::breit_aus); }
void fett_ein() { sende_fkt(trb::fett_ein); }
void fett_aus() { sende_fkt(trb::fett_aus); }
void doppel_ein() { sende_fkt(trb::doppel_ein); }
void doppel_aus() { sende_fkt(trb::doppel_aus); }
void ustr_ein() { sende_fkt(trb::ustr_ein); }
void ustr_aus() { sende_fkt(trb::ustr_aus); }
void nlq_ein() { sende_fkt(trb::nlq_ein); }
void nlq_aus() { sende_fkt(trb::nlq_aus); }
void umriss_ein() { sende_fkt(trb::umriss_ein); }
void umriss_aus() { sende_fkt(trb::umriss_aus); }
void dhoch_ein() { sende_fkt(trb::dhoch_ein); }
void dhoch_aus() { sende_fkt(trb::dhoch_aus); }
void mikro_ein() { sende_fkt(trb::mikro_ein); }
void mikro_aus() { sende_fkt(trb::mikro_aus); }
void hoch_ein() { sende_fkt(trb::hoch_ein); }
void hoch_aus() { sende_fkt(trb::hoch_aus); }
void tief_ein() { sende_fkt(trb::tief_ein); }
void tief_aus() { sende_fkt(trb::tief_aus); }
void grfk_zsatz() { sende_fkt(trb::grfk_zsatz); }
void zln6_zoll() { sende_fkt(trb::zln6); }
void zln8_zoll() { sende_fkt(trb::zln8); }

void setze_slaenge(int laenge) {
    if (sende_param(trb::slaenge, {laenge}) == 0) spool_put(static_cast<uint8_t>(laenge & 0xFF));
}

void setze_rand(int li_rand, int re_rand) {
    if (sende_param(trb::rand_li, {li_rand}) == 0) spool_put(static_cast<uint8_t>(li_rand & 0xFF));
    if (sende_param(trb::rand_re, {re_rand}) == 0) spool_put(static_cast<uint8_t>(re_rand & 0xFF));
    switch (sende_param(trb::rand_beide, {li_rand, re_rand})) {
    case 0:
        spool_put(static_cast<uint8_t>(li_rand & 0xFF));
        spool_put(static_cast<uint8_t>(re_rand & 0xFF));
        break;
    case 1: spool_put(static_cast<uint8_t>(re_rand & 0xFF)); break;
    default: break;
    }
}

// ---- the paper field ---------------------------------------------------------------------------

namespace {

constexpr const char* papier_endl = "ENDLOSPAPIER       ";
constexpr const char* papier_einzel = "DIN A4 -EINZELBLATT";

void zeige_papier(const t_ch& it) {
    wr_char(it.row, it.flag_sp, 219, color6, 20);
    wr_str(it.row, it.flag_sp, 79, color0, it.flag == 1 ? papier_endl : papier_einzel);
}

}  // namespace

std::array<t_ch, 2> drck1 = {{
    {':', "PAPIER:", 7, 3, 7, 1, 1, 15, t_ch_papier},
    {0, "", 0, 0, 0, 0, 0, 0, 0},
}};
int s_laenge = 72;
const char drck_tkey[] = {72, 80, 27, 35, 61, 64, 0};

int ausw_papier(int nr) {
    t_ch& it = drck1[static_cast<size_t>(nr)];
    int code = 0;
    for (;;) {
        SetPos(it.row, it.flag_sp);
        if (InChar(code) == 1) continue;
        if (is_tkey(drck_tkey, code)) return code;
        if (code != 13) continue;
        if (it.flag == 1) {
            s_laenge = laenge_einzel;
            it.flag = 0;
        } else {
            s_laenge = laenge_endl;
            it.flag = 1;
        }
        zeige_papier(it);
    }
}

// ---- the lineup printout --------------------------------------------------------------------

namespace {

using form_zeile = std::array<char, auf_breite + 2>;
using form_t = std::array<form_zeile, auf_zln>;

constexpr char dl_lo = '\xC9', dl_ro = '\xBB', dl_lu = '\xC8', dl_ru = '\xBC';  // ╔ ╗ ╚ ╝
constexpr char dl_h = '\xCD', dl_v = '\xBA';                                    // ═ ║
constexpr char tl = '\xC7', tr = '\xB6', el_h = '\xC4';                         // ╟ ╢ ─
constexpr char raster = '\xB0';                                                 // ░

form_zeile rahmen_zeile(char links, char mitte, char rechts) {
    form_zeile z{};
    z.fill(mitte);
    z[0] = links;
    z[auf_breite - 1] = rechts;
    z[auf_breite] = z[auf_breite + 1] = 0;
    return z;
}

void setze_text(form_zeile& z, int sp, const char* text) {
    for (int i = 0; text[i] != 0 && sp + i < auf_breite; ++i) z[static_cast<size_t>(sp + i)] = text[i];
}

form_t auf_vorlage() {
    form_t f{};
    for (auto& z : f) z = rahmen_zeile(dl_v, ' ', dl_v);
    f[0] = rahmen_zeile(dl_lo, dl_h, dl_ro);
    setze_text(f[4], 2, "SPIELBEZ.:");
    setze_text(f[4], 37, "GASTGEBER:");
    setze_text(f[5], 2, "WOCHENTAG:");
    setze_text(f[5], 37, "GAST:");
    setze_text(f[6], 2, "DATUM:");
    f[8] = f[22] = rahmen_zeile(dl_v, raster, dl_v);
    for (int zl = 9; zl <= 21; ++zl) {
        setze_text(f[static_cast<size_t>(zl)], 1, "\xB0\xB0");
        setze_text(f[static_cast<size_t>(zl)], 69, "\xB0\xB0");
    }
    for (int k = 0; k < 11; ++k) {
        std::array<char, 4> nr{};
        std::to_chars(nr.data(), nr.data() + 3, k + 1);
        setze_text(f[static_cast<size_t>(10 + k)], 6, nr.data());
    }
    for (int zl : {10, 14, 18}) setze_text(f[static_cast<size_t>(zl)], 38, "ERSATZ:");
    for (int zl : {11, 15, 19}) setze_text(f[static_cast<size_t>(zl)], 38, "F\x9AR:");
    for (int zl : {12, 16, 20}) setze_text(f[static_cast<size_t>(zl)], 38, "MIN.:");
    f[25] = f[43] = rahmen_zeile(tl, el_h, tr);
    setze_text(f[26], 3, "TORSCH\x9ATZE");
    setze_text(f[26], 28, "MINUTE");
    setze_text(f[26], 39, "ZUM");
    setze_text(f[26], 50, "DURCH");
    setze_text(f[44], 2, "BEMERKUNG:");
    f[47] = rahmen_zeile(dl_lu, dl_h, dl_ru);
    return f;
}

constexpr std::array<char, 29> str1_vorlage = [] {
    std::array<char, 29> s{};
    const char* t = "      MANNSCHAFTSAUFSTELLUNG";
    for (int i = 0; t[i]; ++i) s[static_cast<size_t>(i)] = t[i];
    return s;
}();
constexpr std::array<char, 37> str2_vorlage = [] {
    std::array<char, 37> s{};
    const char* t = "   ERGEBNIS:        HALBZEIT:       ";
    for (int i = 0; t[i]; ++i) s[static_cast<size_t>(i)] = t[i];
    return s;
}();

// A field is blanked over its width, then the text is copied in up to its end (at most the
// width); in the header fields every zero byte inside the width becomes a blank.
template <size_t N>
void feld(form_zeile& z, int sp, int breite, const std::array<char, N>& quelle, bool kopf = false) {
    std::fill_n(z.begin() + sp, breite, ' ');
    const int n = std::min<int>(breite, static_cast<int>(N));
    for (int i = 0; i < n; ++i) {
        const char c = quelle[static_cast<size_t>(i)];
        if (c == 0 && !kopf) break;
        z[static_cast<size_t>(sp + i)] = c == 0 ? ' ' : c;
    }
}

// A squad name, empty for an empty place or a number outside the squad.
const std::array<char, 21>& spieler(unsigned nr) {
    static const std::array<char, 21> leer{};
    return nr < splrinh.size() ? splrinh[nr].feld : leer;
}

// Writes a, ":" and b from position pos of the text, before position ende (a and b up to
// their zero byte).
template <size_t M>
void ergebnis(char* ziel, int ende, const std::array<char, M>& a, const std::array<char, M>& b, int pos) {
    auto put = [&](char c) {
        if (pos < ende) ziel[pos++] = c;
    };
    for (size_t i = 0; i < M && a[i]; ++i) put(a[i]);
    put(':');
    for (size_t i = 0; i < M && b[i]; ++i) put(b[i]);
}

bool eintrag_benutzt(const torsch_str& t) {
    return t.tor_sch != -1 || t.torart != -1 || t.in_minute[0] != 0 || t.ergbzahl1[0] != 0 || t.ergbzahl2[0] != 0;
}

void sende_zeile(int n) {
    for (int i = 0; i < auf_breite; ++i) spool_put(static_cast<uint8_t>(auf_v[static_cast<size_t>(n)][static_cast<size_t>(i)]));
}
void sende_text(const char* t, int n) {
    for (int i = 0; i < n; ++i) spool_put(static_cast<uint8_t>(t[i]));
}
void lf_cr() {
    spool_put(10);
    spool_put(13);
}

constexpr int taste_f3 = 61, taste_esc = 27, taste_alt_h = 35;

}  // namespace

std::array<std::array<char, auf_breite + 2>, auf_zln> auf_v = auf_vorlage();
std::array<char, 29> auf_str1 = str1_vorlage;
std::array<char, 37> auf_str2 = str2_vorlage;
int16_t anf_drck_spalte = 3;

void fill_aufstlg_form() {
    const aufstlg_str& a = aufstlg_inh;
    feld(auf_v[4], 13, 15, a.spielbez_v, true);
    feld(auf_v[4], 49, 20, a.mannr1, true);
    feld(auf_v[5], 13, 10, a.wtag_v, true);
    feld(auf_v[5], 49, 20, a.mannr2, true);
    feld(auf_v[6], 13, 10, a.datum_v, true);
    for (int k = 0; k <= max_splnr; ++k) feld(auf_v[static_cast<size_t>(10 + k)], 10, 20, spieler(a.splnr[static_cast<size_t>(k)]));
    const std::array<int, 3> ersatz_zl = {10, 14, 18};
    const std::array<const std::array<char, 4>*, 3> minuten = {&a.minute1, &a.minute2, &a.minute3};
    for (size_t s = 0; s < 3; ++s) {
        const size_t zl = static_cast<size_t>(ersatz_zl[s]);
        feld(auf_v[zl], 46, 20, spieler(a.splnr[11 + 2 * s]));
        feld(auf_v[zl + 1], 46, 20, spieler(a.splnr[12 + 2 * s]));
        feld(auf_v[zl + 2], 46, 20, *minuten[s]);
    }
    feld(auf_v[44], 13, bem_lgth[0], bem_v[0]);
    feld(auf_v[45], 2, bem_lgth[1], bem_v[1]);
    feld(auf_v[46], 2, bem_lgth[2], bem_v[2]);

    std::fill_n(auf_str2.begin() + 13, 6, ' ');
    ergebnis(auf_str2.data(), 19, a.end_ergb1, a.end_ergb2, 13);
    std::fill_n(auf_str2.begin() + 30, 6, ' ');
    ergebnis(auf_str2.data(), 36, a.hzeit_ergb1, a.hzeit_ergb2, 30);

    for (size_t k = 0; k < max_torsch; ++k) {
        form_zeile& z = auf_v[28 + k];
        std::fill(z.begin() + 3, z.begin() + 68, ' ');
        const torsch_str& t = torsch_inh[k];
        if (t.tor_sch == -1 && t.torart == -1) continue;
        if (t.tor_sch != -1) feld(z, 3, 20, spieler(static_cast<unsigned>(static_cast<int>(t.tor_sch))));
        feld(z, 30, 3, t.in_minute);
        ergebnis(z.data(), 44, t.ergbzahl1, t.ergbzahl2, 39);
        if (t.torart >= 0 && t.torart < anz_torart) feld(z, 50, torart_lgth, torart_v[static_cast<size_t>(static_cast<int>(t.torart))]);
    }
}

void write_spool() {
    fill_aufstlg_form();
    spool_ptr1 = 0;
    anf_drck_spalte = 3;
    zchn10_zoll();
    zln6_zoll();
    setze_rand(anf_drck_spalte, 130);
    setze_slaenge(s_laenge);
    grfk_zsatz();
    spool_put(13);
    sende_zeile(0);
    lf_cr();
    sende_zeile(1);
    spool_put(13);
    breit_ein();
    sende_text(auf_str1.data(), 28);
    breit_aus();
    lf_cr();
    for (int n = 2; n <= 23; ++n) {
        sende_zeile(n);
        lf_cr();
    }
    sende_zeile(24);
    spool_put(13);
    breit_ein();
    sende_text(auf_str2.data(), 36);
    breit_aus();
    lf_cr();
    int u = -1;
    for (int k = 0; k < max_torsch; ++k)
        if (eintrag_benutzt(torsch_inh[static_cast<size_t>(k)])) u = k;
    if (u >= 0) {
        sende_zeile(25);
        lf_cr();
        for (int n = 26; n <= 28 + u; ++n) {
            sende_zeile(n);
            lf_cr();
        }
    }
    for (int n = 43; n <= 47; ++n) {
        sende_zeile(n);
        lf_cr();
    }
    spool_put(12);
}

int drck_ausw(t_ch* l, const char* sel, int) {
    int nr = 0;
    for (int i = 0; l[i].key != 0; ++i)
        if (l[i].key == *sel) nr = i;
    wr_str(l[nr].row, l[nr].col, 79, color0, l[nr].el);
    int code = 0;
    for (;;) {
        if (l[nr].type == t_ch_papier) code = ausw_papier(nr);
        else if (InChar(code) == 1) continue;
        if (code == taste_esc || code == taste_f3) return code;
        if (code == taste_alt_h) h_text(1);
        else trill();
    }
}

void drck_aufstlg() {
    VWOPEN(window2, wtxt2);
    write_button8(56, 143, "Alt-H", 1);
    write_button8(144, 175, "F3", 1);
    t_ch& papier = drck1[0];
    s_laenge = papier.flag == 1 ? laenge_endl : laenge_einzel;
    wr_str(papier.row, papier.flag_sp, 79, color0, papier.flag == 1 ? papier_endl : papier_einzel);

    if (drck_ausw(drck1.data(), ":", 0) == taste_f3) {
        if (!drck_bereit(drck_status())) {
            pr_message("Drucker nicht einsatzbereit");
        } else if (SPOOL_ST != 0) {
            pr_message("Drucker ist beschäftigt"_cp);
        } else {
            wr_str(mldg_zl, 1, 79, color0, "Moment bitte...");
            write_spool();
            wr_char(mldg_zl, 1, 219, color15, 20);
            spool_start();
        }
    }
    VWCLOSE(window2);
}
