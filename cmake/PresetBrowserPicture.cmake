# Renders docs/preset-browser.png from the real editor with the category browser open
# (tools/render_preset_browser.sh); run by hand, never part of the build.
add_executable(korvan_preset_browser_picture EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/tools/picture/PresetBrowserPicture.cpp")
korvan_link_core(korvan_preset_browser_picture)
target_compile_options(korvan_preset_browser_picture PRIVATE -Wall -Wextra)
