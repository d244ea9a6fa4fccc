# Fonts: generated at build time from Debian's font packages by tools/mkfont and tools/mktriplex.

set(KORVANT_FONT_8X16 /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH "8 x 16 console font, code page 437 order")
set(KORVANT_FONT_8X8 /usr/share/consolefonts/Uni2-VGA8.psf.gz CACHE FILEPATH "8 x 8 console font with a Unicode table")
set(KORVANT_FONT_TRIPLEX /usr/share/hershey-fonts/rowmant.jhf CACHE FILEPATH "Hershey Roman triplex font (JHF)")

set(KORVANT_FONT_GEN_DIR ${CMAKE_BINARY_DIR}/generated/fonts)
file(MAKE_DIRECTORY ${KORVANT_FONT_GEN_DIR})

add_custom_command(
  OUTPUT ${KORVANT_DATA_DIR}/SSATZ17.SFT ${KORVANT_FONT_GEN_DIR}/glyphs.cpp
  COMMAND mkfont ${KORVANT_FONT_8X16} ${KORVANT_FONT_8X8}
          ${KORVANT_DATA_DIR}/SSATZ17.SFT ${KORVANT_FONT_GEN_DIR}/glyphs.cpp
  DEPENDS mkfont ${KORVANT_FONT_8X16} ${KORVANT_FONT_8X8}
  COMMENT "Converting the console fonts (SSATZ17.SFT, 8 x 16 and 8 x 8 glyphs)"
  VERBATIM)

add_custom_command(
  OUTPUT ${KORVANT_FONT_GEN_DIR}/triplex.cpp
  COMMAND mktriplex ${KORVANT_FONT_TRIPLEX} ${KORVANT_FONT_GEN_DIR}/triplex.cpp
  DEPENDS mktriplex ${KORVANT_FONT_TRIPLEX}
  COMMENT "Converting the Hershey Roman triplex font"
  VERBATIM)

# The font file in the data folder; korvant_data depends on this target. The font library
# depends on it too, so the converter's rule runs in one target only.
add_custom_target(korvant_font_file DEPENDS ${KORVANT_DATA_DIR}/SSATZ17.SFT ${KORVANT_FONT_GEN_DIR}/glyphs.cpp)

add_library(korvant_fonts STATIC ${KORVANT_FONT_GEN_DIR}/glyphs.cpp ${KORVANT_FONT_GEN_DIR}/triplex.cpp)
target_include_directories(korvant_fonts PUBLIC ${PROJECT_SOURCE_DIR}/src)
add_dependencies(korvant_fonts korvant_font_file)
