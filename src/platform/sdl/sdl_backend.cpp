// The real window: SDL2 events become PC keys and mouse motion, the framebuffer is presented scaled, the bell is a tone.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/timer.h"

namespace sdl {
namespace {

constexpr int W = gfx::screen_w, H = gfx::screen_h;
constexpr int pump_slice_ms = 5;  // short, so the timer tick keeps running while waiting

constexpr uint16_t ext(int code) { return static_cast<uint16_t>(code << 8); }

// The mouse pointer: B outline, W fill, the hot spot at the top left.
constexpr std::array<std::string_view, 16> arrow = {
    "B..........", "BB.........", "BWB........", "BWWB.......", "BWWWB......", "BWWWWB.....",
    "BWWWWWB....", "BWWWWWWB...", "BWWWWWWWB..", "BWWWWWWWWB.", "BWWWWWBBBBB", "BWWBWWB....",
    "BWB.BWWB...", "BB..BWWB...", "B....BWWB..", ".....BBBB..",
};

// Extended code of Alt+letter by the key's position (the SDL scancodes follow the US layout).
constexpr std::array<uint8_t, 26> alt_letter = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

void (*present_hook)() = nullptr;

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
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_AudioDeviceID audio = 0;
    int audio_rate = 0;
    uint64_t start = 0;
    uint64_t shown_serial = ~0ull;
    bool force_present = true;
    bool shown_pointer = false;
    int shown_px = -1, shown_py = -1;
    int acc_x = 0, acc_y = 0;  // motion not yet passed on, in 1/(8 * scale) mickeys
    // The last key went down with the left Alt or Ctrl held: its text input is dropped. Taken
    // from the key event itself, as the live modifier state may already have changed.
    bool drop_text = false;
    std::vector<uint32_t> rgb = std::vector<uint32_t>(static_cast<size_t>(W * H));

    ~Impl() {
        if (audio) SDL_CloseAudioDevice(audio);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    int current_scale() const {
        int w = W, h = H;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return std::max(1, std::min(w / W, h / H));
    }

    void tick() { timer::advance_to(SDL_GetTicks64() - start); }

    void present_if_changed() {
        int px = 0, py = 0;
        bool vis = mouse::pointer_visible();
        if (vis) mouse::pointer_xy(px, py);
        bool pointer_changed = vis != shown_pointer || (vis && (px != shown_px || py != shown_py));
        if (!force_present && !pointer_changed && gfx::frame_serial() == shown_serial) return;
        force_present = false;
        shown_serial = gfx::frame_serial();
        shown_pointer = vis;
        shown_px = px;
        shown_py = py;

        auto fb = gfx::framebuffer();
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0xFF000000u | gfx::palette[fb[i] & 0x0F];
        if (vis) {
            for (int y = 0; y < static_cast<int>(arrow.size()); ++y)
                for (int x = 0; x < static_cast<int>(arrow[0].size()); ++x) {
                    char c = arrow[static_cast<size_t>(y)][static_cast<size_t>(x)];
                    int sx = px + x, sy = py + y;
                    if (c == '.' || sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                    rgb[static_cast<size_t>(sy * W + sx)] = c == 'B' ? 0xFF000000u : 0xFFFFFFFFu;
                }
        }
        SDL_UpdateTexture(texture, nullptr, rgb.data(), W * 4);
        int s = current_scale(), ow = W, oh = H;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        SDL_Rect dst{(ow - W * s) / 2, (oh - H * s) / 2, W * s, H * s};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        if (present_hook) present_hook();
    }

    void put(uint16_t key) { bios::kbd_put(key); }

    void key_down(const SDL_KeyboardEvent& k) {
        const SDL_Keymod mod = static_cast<SDL_Keymod>(k.keysym.mod);
        const SDL_Scancode sc = k.keysym.scancode;
        const SDL_Keycode sym = k.keysym.sym;
        const bool altgr = (mod & (KMOD_MODE | KMOD_RALT)) != 0;
        const bool alt = (mod & KMOD_LALT) != 0 && !altgr;
        const bool ctrl = (mod & KMOD_CTRL) != 0 && !altgr;
        const bool shift = (mod & KMOD_SHIFT) != 0;
        drop_text = alt || ctrl;

        if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            force_present = true;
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
        for (size_t i = 0; i < s.size();) {
            auto b = cp437::from_unicode(cp437::decode_utf8(s, i));
            if (b && *b >= 0x20) put(*b);
        }
    }

    void motion(int xrel, int yrel) {
        // Pixels of the window become mickeys at the driver's ratio (mickeys per 8 pixels).
        int s = current_scale();
        acc_x += xrel * mouse::current_ratio_x();
        acc_y += yrel * mouse::current_ratio_y();
        int dx = acc_x / (8 * s), dy = acc_y / (8 * s);
        acc_x -= dx * 8 * s;
        acc_y -= dy * 8 * s;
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
            }
            break;
        case SDL_KEYDOWN: key_down(e.key); break;
        case SDL_TEXTINPUT: text_input(e.text.text); break;
        case SDL_MOUSEMOTION: motion(e.motion.xrel, e.motion.yrel); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
                mouse::host_button(e.button.button == SDL_BUTTON_LEFT ? 0 : 1, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        default: break;
        }
    }

    // Waits up to timeout_ms for host events, handles all that came, and lets the clock run.
    void pump(int timeout_ms, SdlBackend& self) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, std::max(0, timeout_ms))) {
            handle(e, self);
            while (SDL_PollEvent(&e)) handle(e, self);
        }
        tick();
    }
};

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::create(int scale, bool fullscreen, std::string& why) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Without a display SDL falls back to an invisible window; only take it when asked for.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        why = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to one)";
        return nullptr;
    }
    if (scale <= 0) {
        SDL_Rect usable{0, 0, W, H};
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? std::min(usable.w / W, usable.h / H) : 1;
        scale = std::max(1, scale);
    }
    Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    impl->window = SDL_CreateWindow("KORVANT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W * scale, H * scale, flags);
    if (!impl->window) {
        why = SDL_GetError();
        return nullptr;
    }
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) {
        why = SDL_GetError();
        return nullptr;
    }
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H);
    if (!impl->texture) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();

    // The bell's sound device; without one the bell stays silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = 22050;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        impl->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (impl->audio) {
            impl->audio_rate = have.freq;
            SDL_PauseAudioDevice(impl->audio, 0);
        }
    }
    impl->start = SDL_GetTicks64();
    return std::make_unique<SdlBackend>(std::move(impl));
}

void SdlBackend::wait_key() {
    Impl& m = *impl_;
    m.present_if_changed();  // the effect of the last key is on the screen before we block
    while (bios::kbd_count() == 0) {
        m.pump(pump_slice_ms, *this);
        m.present_if_changed();
    }
}

void SdlBackend::wait_ms(int ms) {
    Impl& m = *impl_;
    m.present_if_changed();
    const uint64_t until = SDL_GetTicks64() + static_cast<uint64_t>(std::max(ms, 0));
    for (;;) {
        uint64_t now = SDL_GetTicks64();
        if (now >= until) break;
        m.pump(static_cast<int>(std::min<uint64_t>(until - now, pump_slice_ms)), *this);
        m.present_if_changed();
    }
    m.tick();
}

void SdlBackend::bell() {
    Impl& m = *impl_;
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
}

}  // namespace sdl
