// The headless backend: delivers script tokens while the program waits and writes the end outputs.
#include "platform/headless/backend.h"

#include <fstream>
#include <iostream>

#include "platform/bios.h"
#include "platform/graphics.h"
#include "platform/headless/png.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/screen_text.h"
#include "platform/timer.h"

namespace headless {

HeadlessBackend::HeadlessBackend(std::vector<Token> tokens, EndOutputs outputs)
    : tokens_(std::move(tokens)), out_(std::move(outputs)), now_(timer::now_ms()) {}

void HeadlessBackend::advance(uint64_t ms) {
    now_ += ms;
    timer::advance_to(now_);
}

// Carries out the mouse and control tokens that come next, up to the next key token or up to
// and including a mouse token that put keys into the queue: the tokens after it wait until
// the program has taken those keys, so that they see what the keys did.
void HeadlessBackend::run_controls() {
    if (in_controls_) return;  // a handler that waits must not run the script twice
    if (click_keys_pending_) {
        if (bios::kbd_count() > 0) return;
        click_keys_pending_ = false;
    }
    in_controls_ = true;
    while (next_ < tokens_.size() && !tokens_[next_].is_key()) {
        const Token t = tokens_[next_++];
        const int queued = bios::kbd_count();
        switch (t.kind) {
        case TokKind::click:
        case TokKind::rclick:
            mouse::host_place(t.a, t.b);
            mouse::host_button(t.kind == TokKind::click ? 0 : 1, true);
            mouse::host_button(t.kind == TokKind::click ? 0 : 1, false);
            break;
        case TokKind::bclick:  // both buttons in one event, as a real press of both
            mouse::host_place(t.a, t.b);
            mouse::host_buttons(3);
            mouse::host_buttons(0);
            break;
        case TokKind::move: mouse::host_motion(t.a, t.b); break;
        case TokKind::wait: advance(static_cast<uint64_t>(t.a)); break;
        case TokKind::shot:
        case TokKind::text:
        case TokKind::text8: write_screen(t.kind, t.arg); break;
        case TokKind::printer: printer::set_state(t.state); break;
        case TokKind::key:
        case TokKind::nokey: break;
        }
        if (t.is_mouse() && bios::kbd_count() > queued) {
            click_keys_pending_ = true;
            break;
        }
    }
    in_controls_ = false;
}

// The program reads a key and the queue is empty: the controls before the next key token run
// first (a click may queue keys), then the key token is given. Ctrl-C is a key press that
// reaches the program as nothing: it is used up, lets its tick pass, and the next one follows.
void HeadlessBackend::wait_key() {
    for (;;) {
        run_controls();
        if (bios::kbd_count() > 0) return;
        if (next_ >= tokens_.size()) end_of_script();
        const Token& t = tokens_[next_++];
        advance(key_ms);
        if (t.kind == TokKind::key) bios::kbd_put(t.key);
        if (bios::kbd_count() > 0) return;
    }
}

// Delays pass at once in virtual time, after the controls that come next.
void HeadlessBackend::wait_ms(int ms) {
    run_controls();
    if (ms > 0) advance(static_cast<uint64_t>(ms));
}

void HeadlessBackend::bell() { log_.emplace_back("bell"); }

void HeadlessBackend::end_of_script() {
    // Let the background sender finish, in tick-sized steps, for at most 30 virtual minutes.
    for (uint64_t waited = 0; !plat::sender_idle() && waited < end_wait_ms; waited += key_ms) advance(key_ms);
    plat::terminate(0);
}

void HeadlessBackend::write_screen(TokKind kind, const std::string& path) {
    bool ok = true;
    std::string why;
    if (kind == TokKind::shot) {
        ok = write_png(path, gfx::framebuffer(), why);
    } else {
        ok = plat::write_lines(path, kind == TokKind::text ? plat::screen_lines16() : plat::screen_lines8());
        if (!ok) why = "cannot write " + path;
    }
    if (!ok) {
        std::cerr << "korvant-headless: " << why << '\n';
        problems_.push_back(why);
    }
}

void HeadlessBackend::on_exit(int status) {
    if (exited_) return;
    exited_ = true;
    if (!out_.shot.empty()) write_screen(TokKind::shot, out_.shot);
    if (!out_.text.empty()) write_screen(TokKind::text, out_.text);
    if (!out_.text8.empty()) write_screen(TokKind::text8, out_.text8);
    if (!out_.log.empty()) {
        std::ofstream f(out_.log, std::ios::binary | std::ios::trunc);
        for (const auto& l : log_) f << l << '\n';
        f << "exit " << status << '\n';
        f.flush();
        if (!f) {
            std::cerr << "korvant-headless: cannot write " << out_.log << '\n';
            problems_.push_back("cannot write " + out_.log);
        }
    }
}

}  // namespace headless
