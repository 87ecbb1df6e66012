// The terminal's picture through libchafa: its terminal database reads what
// the terminal can do from the environment, and its canvas turns pixels into
// the terminal's bytes. The encoders are libchafa's; this only chooses.
#include "platform/host/termview/term_picture.h"

#include <chafa.h>

#include <map>
#include <string_view>
#include <vector>

namespace {

struct TermPicture {
    ChafaTermInfo* info = nullptr;
    TermAbilities abilities;
    ChafaSymbolMap* symbols = nullptr;  // made once: making it costs more than a band of cells
    // A canvas for each band height met since the start, for the geometry below.
    std::map<int, ChafaCanvas*> canvases;
    int columns = 0, cellWidth = 0, cellHeight = 0;
    std::vector<uint32_t> opaque;  // the picture with its alpha made opaque, as libchafa reads it
} picture;

TermAbilities AbilitiesOf(ChafaTermInfo* info) {
    TermAbilities abilities;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        abilities.pixels = TermPixels::kKitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        abilities.pixels = TermPixels::kIterm2;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        abilities.pixels = TermPixels::kSixels;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        abilities.colours = TermColours::kDirect;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        abilities.colours = TermColours::k256;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
        abilities.colours = TermColours::k16;
    abilities.cursorMoves = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_CURSOR_TO_POS);
    return abilities;
}

ChafaCanvasMode CanvasModeFor(TermColours colours) {
    switch (colours) {
    case TermColours::kDirect: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case TermColours::k256:
        return CHAFA_CANVAS_MODE_INDEXED_240;  // the 16 that a user may have changed left out
    case TermColours::k16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case TermColours::kNone: return CHAFA_CANVAS_MODE_FGBG;
    }
    return CHAFA_CANVAS_MODE_FGBG;
}

ChafaPixelMode PixelModeFor(TermPixels pixels) {
    switch (pixels) {
    case TermPixels::kSixels: return CHAFA_PIXEL_MODE_SIXELS;
    case TermPixels::kKitty: return CHAFA_PIXEL_MODE_KITTY;
    case TermPixels::kIterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case TermPixels::kSymbols: return CHAFA_PIXEL_MODE_SYMBOLS;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

void ForgetCanvases() {
    for (auto& [rows, canvas] : picture.canvases) chafa_canvas_unref(canvas);
    picture.canvases.clear();
}

ChafaCanvas* CanvasFor(int columns, int rows, int cellWidth, int cellHeight) {
    if (columns != picture.columns || cellWidth != picture.cellWidth || cellHeight != picture.cellHeight) {
        ForgetCanvases();
        picture.columns    = columns;
        picture.cellWidth  = cellWidth;
        picture.cellHeight = cellHeight;
    }
    if (auto found = picture.canvases.find(rows); found != picture.canvases.end()) return found->second;
    if (picture.symbols == nullptr) {
        picture.symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(
            picture.symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_BLOCK |
                                                          CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_SEXTANT));
    }
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(config, CanvasModeFor(picture.abilities.colours));
    chafa_canvas_config_set_pixel_mode(config, PixelModeFor(picture.abilities.pixels));
    chafa_canvas_config_set_geometry(config, columns, rows);
    chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
    // Sharp pixels of a few colours: nothing smoothed, dithered or guessed, so
    // a cell depends only on its own pixels and a band of rows looks as in the whole.
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_symbol_map(config, picture.symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
    picture.canvases[rows] = canvas;
    return canvas;
}

}  // namespace

TermAbilities TermPictureStart(char** environment) {
    TermPictureStop();
    // One thread: a band of cells is too small to gain from a pool that is started for each.
    chafa_set_n_threads(1);
    ChafaTermDb* database = chafa_term_db_new();
    picture.info          = chafa_term_db_detect(database, environment);
    chafa_term_db_unref(database);
    picture.abilities = AbilitiesOf(picture.info);
    // libchafa takes a terminal it does not know for a modern one; one that
    // says it is dumb (or says nothing) moves no cursor and shows no colour.
    std::string_view term;
    for (char** variable = environment; variable && *variable; ++variable)
        if (std::string_view(*variable).substr(0, 5) == "TERM=") term = std::string_view(*variable).substr(5);
    if (term.empty() || term == "dumb") picture.abilities = TermAbilities{};
    return picture.abilities;
}

void TermPictureStop() {
    ForgetCanvases();
    picture.columns = picture.cellWidth = picture.cellHeight = 0;
    if (picture.symbols) chafa_symbol_map_unref(picture.symbols);
    picture.symbols = nullptr;
    if (picture.info) chafa_term_info_unref(picture.info);
    picture.info = nullptr;
    picture.opaque.clear();
    picture.opaque.shrink_to_fit();
}

std::string TermPictureBytes(const uint32_t* pixels, int width, int height, int stride, int columns, int rows,
                             int cellWidth, int cellHeight) {
    if (picture.info == nullptr || width <= 0 || height <= 0 || columns <= 0 || rows <= 0) return {};
    // 0x00RRGGBB in memory is B, G, R, 0: with the alpha set, libchafa's BGRA.
    picture.opaque.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        uint32_t* to         = picture.opaque.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
    }
    ChafaCanvas* canvas = CanvasFor(columns, rows, cellWidth, cellHeight);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_UNASSOCIATED,
                                 reinterpret_cast<const guint8*>(picture.opaque.data()), width, height,
                                 width * 4);
    GString* printed = chafa_canvas_print(canvas, picture.info);
    std::string bytes(printed->str, printed->len);
    g_string_free(printed, TRUE);
    bytes += "\x1b[0m";
    return bytes;
}

const char* TermAbilitiesName(const TermAbilities& abilities) {
    switch (abilities.pixels) {
    case TermPixels::kSixels: return "sixel pictures";
    case TermPixels::kKitty: return "kitty pictures";
    case TermPixels::kIterm2: return "iTerm2 pictures";
    case TermPixels::kSymbols: break;
    }
    switch (abilities.colours) {
    case TermColours::kDirect: return "cells in 24-bit colour";
    case TermColours::k256: return "cells in 256 colours";
    case TermColours::k16: return "cells in 16 colours";
    case TermColours::kNone: break;
    }
    return "cells without colour";
}
