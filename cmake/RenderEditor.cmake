# Draws the real editor into docs/editor.png (tools/render_editor.sh); run by hand, never part of the build.
add_executable(korvan_render_editor EXCLUDE_FROM_ALL "${PROJECT_SOURCE_DIR}/tools/editor/RenderEditor.cpp")
korvan_link_core(korvan_render_editor)
target_compile_options(korvan_render_editor PRIVATE -Wall -Wextra)
