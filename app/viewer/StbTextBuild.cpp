// The font rasteriser and its glyph packer, compiled into the viewer from
// their headers (Font.cpp uses them).
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
