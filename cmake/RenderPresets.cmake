# Plays every factory preset through the processor and writes WAVs, spectrograms and the contact
# sheet docs/preset-contact-sheet.png (tools/render_presets.sh); run by hand, never part of the build.
file(GLOB KORVAN_RENDER_PRESETS_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/render/*.cpp" "${PROJECT_SOURCE_DIR}/tools/render/*.h")
add_executable(korvan_render_presets EXCLUDE_FROM_ALL ${KORVAN_RENDER_PRESETS_SOURCES})
korvan_link_core(korvan_render_presets)
target_compile_options(korvan_render_presets PRIVATE -Wall -Wextra)
