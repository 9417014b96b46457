# korvan_use_ccache(): compile through ccache when it is installed. CCACHE_BASEDIR makes hits
# portable across checkouts; time_macros lets JUCE's __DATE__/__TIME__ uses hit the cache.
function(korvan_use_ccache)
    find_program(KORVAN_CCACHE ccache)
    if(KORVAN_CCACHE)
        set(launcher "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime;${KORVAN_CCACHE}")
        set(CMAKE_C_COMPILER_LAUNCHER "${launcher}" PARENT_SCOPE)
        set(CMAKE_CXX_COMPILER_LAUNCHER "${launcher}" PARENT_SCOPE)
    endif()
endfunction()
