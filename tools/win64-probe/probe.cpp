// Links SDL2 and cairo for Windows and shows that both work: SDL_Init(0) and its version,
// and a one-page PDF with a line of text, written to the path given (default probe.pdf).
#include <SDL.h>
#include <cairo.h>
#include <cairo-pdf.h>
#include <cstdio>

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "probe.pdf";
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_version v;
    SDL_GetVersion(&v);
    std::printf("SDL %d.%d.%d, cairo %s\n", v.major, v.minor, v.patch, cairo_version_string());
    SDL_Quit();

    cairo_surface_t* s = cairo_pdf_surface_create(path, 595, 842);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 18);
    cairo_move_to(cr, 72, 100);
    cairo_show_text(cr, "KORVANT under Windows");
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_status_t st = cairo_surface_status(s);
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cairo: %s\n", cairo_status_to_string(st));
        return 1;
    }
    std::printf("wrote %s\n", path);
    return 0;
}
