# Fonts: generated at build time from Debian's font packages (owned by the font converter).
add_library(korvant_fonts STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
