# Turns a binary file into a C++ header holding it as a file-local byte array, at build time.
#
# As a module: korvan_embed_file(<target> <input> <header> <array name>) generates
# <build>/generated/<header> from <input> whenever the input changes and lets <target>'s sources
# include it by that name.
#
# As a script (cmake -P), it writes the header: -DINPUT=... -DOUTPUT=... -DNAME=...

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    file(SIZE "${INPUT}" size)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    get_filename_component(input_name "${INPUT}" NAME)
    file(WRITE "${OUTPUT}.tmp"
        "// Generated at build time from ${input_name}; do not edit.\n"
        "#pragma once\n\n"
        "static const unsigned char ${NAME}[${size}] = {\n    ${bytes}\n};\n")
    file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUTPUT}.tmp")
    return()
endif()

set(KORVAN_EMBED_FILE_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(korvan_embed_file target input header name)
    set(output "${PROJECT_BINARY_DIR}/generated/${header}")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name} -P "${KORVAN_EMBED_FILE_SCRIPT}"
        DEPENDS "${input}" "${KORVAN_EMBED_FILE_SCRIPT}"
        COMMENT "Embedding ${header}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
    target_include_directories(${target} PRIVATE "${PROJECT_BINARY_DIR}/generated")
endfunction()
