// The real window: SDL2 events become PC keys and mouse motion, the framebuffer is presented scaled
// through the window's own surface, the screen's text is copied to and text pasted from the
// desktop's clipboard, the bell is a tone.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/host_quit.h"
#include "platform/mouse.h"
#include "platform/paste.h"
#include "platform/screen_text.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_present.h"
#include "platform/timer.h"

namespace sdl {
namespace {

constexpr int W = gfx::screen_w, H = gfx::screen_h;
static_assert(W == pic_w && H == pic_h);
// The longest sleep while nothing is due: the clock catches up with the ticks on waking.
constexpr int idle_sleep_ms = 1000;

constexpr uint16_t ext(int code) { return static_cast<uint16_t>(code << 8); }

// Extended code of Alt+letter by the key's position (the SDL scancodes follow the US layout).
constexpr std::array<uint8_t, 26> alt_letter = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

void (*present_hook)() = nullptr;

constexpr const char* no_display = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";


}  // namespace

void set_present_hook(void (*hook)()) { present_hook = hook; }

void push_key(TestKey k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = k == TestKey::f1 ? SDL_SCANCODE_F1 : SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = k == TestKey::f1 ? SDLK_F1 : SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}


struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_AudioDeviceID audio = 0;
    bool audio_tried = false;
    int audio_rate = 0;
    uint64_t start = 0;
    uint64_t shown_serial = ~0ull;
    bool force_present = true;
    bool first_frame = true;
    bool resized = false;  // the window changed size and has not been presented since
    bool shown_pointer = false;
    int shown_px = -1, shown_py = -1;
    // scale = N in the settings: the picture only ever at a whole factor.
    bool whole_only = false;
    Placement shown_place;  // of the picture in the window, as last presented
    PointerTrack track;
    paste::Queue pasted;
    // The last key went down with the left Alt or Ctrl held: its text input is dropped. Taken
    // from the key event itself, as the live modifier state may already have changed.
    bool drop_text = false;
    // Surfaces of another pixel layout than 8 bits a channel in 4 bytes get the picture
    // through this one, of the window's size.
    SDL_Surface* staging = nullptr;
    QuitWatch quit_watch;

    ~Impl() {
        quit_watch.stop();
        if (staging) SDL_FreeSurface(staging);
        if (window) SDL_DestroyWindow(window);
        if (audio) {
            // Closing the device waits for the sound system; the process's end frees it at once.
            SDL_PauseAudioDevice(audio, 1);
            return;
        }
        SDL_Quit();
    }

    void tick() { timer::advance_to(SDL_GetTicks64() - start); }

    // Presents the picture when it or the pointer changed, or all of it again once the window
    // lost its picture (shown, resized, full screen). False when the window has no surface.
    bool present_if_changed() {
        int px = 0, py = 0;
        bool vis = mouse::pointer_visible();
        if (vis) mouse::pointer_xy(px, py);
        bool pointer_changed = vis != shown_pointer || (vis && (px != shown_px || py != shown_py));
        if (!force_present && !pointer_changed && gfx::frame_serial() == shown_serial) return true;
        SDL_Surface* surf = SDL_GetWindowSurface(window);
        if (!surf) return false;
        const bool whole = force_present;
        force_present = false;
        shown_serial = gfx::frame_serial();
        shown_pointer = vis;
        shown_px = px;
        shown_py = py;

        SDL_Surface* target = bytes_per_channel(surf->format) ? surf : staging_for(surf);
        if (!target) return false;
        std::array<uint32_t, 16> colours{};
        for (size_t i = 0; i < colours.size(); ++i) {
            const uint32_t c = gfx::palette[i];
            colours[i] = SDL_MapRGB(target->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
        }
        const Pointer ptr{vis, px, py, SDL_MapRGB(target->format, 0, 0, 0), SDL_MapRGB(target->format, 255, 255, 255)};
        const bool locked = SDL_MUSTLOCK(target) && SDL_LockSurface(target) == 0;
        shown_place = place(surf->w, surf->h, whole_only);
        present_scaled(gfx::framebuffer(), colours, ptr, static_cast<uint8_t*>(target->pixels), target->w, target->h,
                       target->pitch, whole, SDL_MapRGB(target->format, 0, 0, 0), whole_only);
        if (locked) SDL_UnlockSurface(target);
        if (target != surf && SDL_BlitSurface(target, nullptr, surf, nullptr) != 0) return false;
        if (SDL_UpdateWindowSurface(window) != 0) return false;
        if (first_frame) {
            first_frame = false;
            trace("frame");
        }
        if (resized && whole) {
            resized = false;
            trace("redraw");
        }
        if (present_hook) present_hook();
        return true;
    }

    // Whether the picture can be mixed into the surface's pixels directly: 4 bytes, each
    // colour channel one whole byte.
    static bool bytes_per_channel(const SDL_PixelFormat* f) {
        auto byte = [](Uint32 m) { return m == 0xFFu || m == 0xFF00u || m == 0xFF0000u || m == 0xFF000000u; };
        return f->BytesPerPixel == 4 && byte(f->Rmask) && byte(f->Gmask) && byte(f->Bmask);
    }

    SDL_Surface* staging_for(const SDL_Surface* surf) {
        if (staging && (staging->w != surf->w || staging->h != surf->h)) {
            SDL_FreeSurface(staging);
            staging = nullptr;
        }
        if (!staging) staging = SDL_CreateRGBSurfaceWithFormat(0, surf->w, surf->h, 32, SDL_PIXELFORMAT_XRGB8888);
        return staging;
    }

    // The screen's text, 30 lines of 80 cells as the harness reads them, to the clipboard.
    void copy_screen(SdlBackend& self) {
        if (SDL_SetClipboardText(plat::joined(plat::screen_lines16()).c_str()) != 0) self.bell();
    }

    // The clipboard's text typed in as the program takes keys; one bell for the characters
    // that give no key.
    void paste_clipboard(SdlBackend& self) {
        if (!SDL_HasClipboardText()) return;
        const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
        if (!text) return;
        if (pasted.add(text.get()) > 0) self.bell();
        pasted.feed();
    }

    // The bell's sound device, opened on the first bell; without one the bell stays silent.
    void open_audio() {
        audio_tried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        SDL_AudioSpec want{}, have{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!audio) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        audio_rate = have.freq;
        SDL_PauseAudioDevice(audio, 0);
    }

    void put(uint16_t key) { bios::kbd_put(key); }

    void key_down(const SDL_KeyboardEvent& k, SdlBackend& self) {
        const SDL_Keymod mod = static_cast<SDL_Keymod>(k.keysym.mod);
        const SDL_Scancode sc = k.keysym.scancode;
        const SDL_Keycode sym = k.keysym.sym;
        const bool altgr = (mod & (KMOD_MODE | KMOD_RALT)) != 0;
        const bool alt = (mod & KMOD_LALT) != 0 && !altgr;
        const bool ctrl = (mod & KMOD_CTRL) != 0 && !altgr;
        const bool shift = (mod & KMOD_SHIFT) != 0;
        drop_text = alt || ctrl;
        trace("key");

        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            force_present = true;
            return;
        }
        // The clipboard's keys never reach the program. The letters by position, as for Alt.
        if (sym == SDLK_F12 || (ctrl && shift && sc == SDL_SCANCODE_C)) {
            copy_screen(self);
            return;
        }
        if ((shift && !ctrl && !alt && sym == SDLK_INSERT) || (ctrl && shift && sc == SDL_SCANCODE_V)) {
            paste_clipboard(self);
            return;
        }
        if (ctrl && (sc == SDL_SCANCODE_C || sym == SDLK_PAUSE || sc == SDL_SCANCODE_CANCEL)) return;
        if (alt) {
            if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
                put(ext(alt_letter[static_cast<size_t>(sc - SDL_SCANCODE_A)]));
                return;
            }
            if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) {  // 1 ... 9, 0 in this order
                put(ext(120 + (sc - SDL_SCANCODE_1)));
                return;
            }
        }
        const bool numlock = (mod & KMOD_NUM) != 0;
        switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: put(13); return;
        case SDLK_ESCAPE: put(27); return;
        case SDLK_TAB: put(shift ? ext(15) : 9); return;
        case SDLK_BACKSPACE: put(8); return;
        case SDLK_HOME: put(ext(71)); return;
        case SDLK_UP: put(ext(72)); return;
        case SDLK_PAGEUP: put(ext(73)); return;
        case SDLK_LEFT: put(ext(75)); return;
        case SDLK_RIGHT: put(ext(77)); return;
        case SDLK_END: put(ext(79)); return;
        case SDLK_DOWN: put(ext(80)); return;
        case SDLK_PAGEDOWN: put(ext(81)); return;
        case SDLK_INSERT: put(ext(82)); return;
        case SDLK_DELETE: put(ext(83)); return;
        default: break;
        }
        if (sym >= SDLK_F1 && sym <= SDLK_F10) {
            put(ext(59 + static_cast<int>(sym - SDLK_F1)));
            return;
        }
        if (!numlock) {  // the keypad's second meaning
            switch (sym) {
            case SDLK_KP_7: put(ext(71)); return;
            case SDLK_KP_8: put(ext(72)); return;
            case SDLK_KP_9: put(ext(73)); return;
            case SDLK_KP_4: put(ext(75)); return;
            case SDLK_KP_6: put(ext(77)); return;
            case SDLK_KP_1: put(ext(79)); return;
            case SDLK_KP_2: put(ext(80)); return;
            case SDLK_KP_3: put(ext(81)); return;
            case SDLK_KP_0: put(ext(82)); return;
            case SDLK_KP_PERIOD: put(ext(83)); return;
            default: break;
            }
        }
    }

    void text_input(const char* text) {
        if (drop_text) return;  // the key went in as an Alt or Ctrl key
        std::string_view s(text);
        for (size_t i = 0; i < s.size();)
            if (const auto b = paste::char_key(cp437::decode_utf8(s, i))) put(*b);
    }

    void motion(int wx, int wy) {
        const auto [dx, dy] =
            motion_mickeys(track, shown_place, wx, wy, mouse::current_ratio_x(), mouse::current_ratio_y());
        if (dx || dy) mouse::host_motion(dx, dy);
    }

    void handle(const SDL_Event& e, SdlBackend& self) {
        switch (e.type) {
        case SDL_QUIT:
            if (plat::close_allowed()) put(0x2D00);
            else self.bell();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // SDL follows this with SDL_QUIT for the only window; that one is answered.
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                force_present = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    resized = true;
                    trace("resize");
                }
            }
            break;
        case SDL_KEYDOWN: key_down(e.key, self); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        case SDL_MOUSEMOTION: motion(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                mouse::host_button(e.button.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        default: break;
        }
    }

    // Waits up to timeout_ms for host events (no longer: the tick handler has work to do
    // then), handles all that came, passes on pasted keys the queue has room for, and lets
    // the clock run.
    void pump(int timeout_ms, SdlBackend& self) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(0, timeout_ms))) {
            handle(e, self);
            while (SDL_PollEvent(&e)) handle(e, self);
        }
        pasted.feed();
        tick();
        plat::check_quit();
    }

    // How long to sleep from now at most: to the deadline, and to the next tick while the
    // background sender has something to do (otherwise a tick finds nothing to do, and the
    // ticks that passed are run on waking).
    int sleep_ms(uint64_t deadline) const {
        const uint64_t now = SDL_GetTicks64() - start;
        uint64_t until = deadline;
        if (!plat::sender_idle()) until = std::min(until, timer::next_tick_at(now));
        return until <= now ? 0 : static_cast<int>(std::min<uint64_t>(until - now, idle_sleep_ms));
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::create(int scale, bool fullscreen, std::string& why) {
    // The window's own surface (shared memory on X11) instead of a GPU renderer: the picture
    // is 640 x 480 in 16 colours and needs no GL stack. SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still chooses a renderer.
    trace("start");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!has_display()) {
        why = no_display;
        return nullptr;
    }
    use_compose_cache();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetMainReady();  // the program has its own main, not SDL's
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    trace("video");
    auto impl = std::make_unique<Impl>();
    // Without a display SDL falls back to an invisible window; only take it when asked for.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        why = no_display;
        return nullptr;
    }
    // The window opens at a whole factor, by default the largest that fits the desktop; a
    // factor asked for keeps the picture at whole factors when the window changes size.
    impl->whole_only = scale > 0;
    SDL_Rect usable{0, 0, W, H};
    const int fits = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? fit_scale(usable.w, usable.h) : 1;
    if (scale > fits)
        std::cerr << "korvant: korvant.cfg: scale " << scale << " does not fit the screen (" << usable.w << " x "
                  << usable.h << "); using " << fits << '\n';
    scale = scale <= 0 ? fits : std::min(scale, fits);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl->window = SDL_CreateWindow("KORVANT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * scale, H * scale, flags);
    if (!impl->window || !SDL_GetWindowSurface(impl->window)) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, W, H);
    trace("window");
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    impl->quit_watch.start();
    impl->start = SDL_GetTicks64();
    return std::make_unique<SdlBackend>(std::move(impl));
}

void SdlBackend::wait_key() {
    Impl& m = *impl_;
    m.present_if_changed();  // the effect of the last key is on the screen before we block
    m.pasted.feed();
    while (bios::kbd_count() == 0) {
        m.pump(m.sleep_ms(~0ull), *this);
        m.present_if_changed();
    }
}

void SdlBackend::wait_ms(int ms) {
    Impl& m = *impl_;
    m.present_if_changed();
    const uint64_t until = SDL_GetTicks64() - m.start + static_cast<uint64_t>(std::max(ms, 0));
    while (SDL_GetTicks64() - m.start < until) {
        m.pump(m.sleep_ms(until), *this);
        m.present_if_changed();
    }
    m.tick();
}

void SdlBackend::bell() {
    Impl& m = *impl_;
    if (!m.audio_tried) m.open_audio();
    if (!m.audio || m.audio_rate <= 0) return;
    // A short square tone of 800 Hz, about 120 ms.
    const int n = m.audio_rate * 120 / 1000;
    const int half = std::max(1, m.audio_rate / 1600);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) samples[static_cast<size_t>(i)] = (i / half) % 2 ? 6000 : -6000;
    if (SDL_GetQueuedAudioSize(m.audio) < static_cast<Uint32>(n * 4))
        SDL_QueueAudio(m.audio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

void SdlBackend::on_exit(int) {
    impl_->present_if_changed();
    trace("exit");
}

}  // namespace sdl
