# Warnings for our own code only; JUCE's layers build with -w.
add_library(vantorik_warnings INTERFACE)
target_compile_options(vantorik_warnings INTERFACE
    -Wall -Wextra -Wno-unused-parameter -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual)

# Each area of our own code is one static library built from the sources in its folder.
# AUDIO: the area holds audio code, built at -O3 in every build type (the
# sanitized test build included, so the tests run the code that ships). No
# option may change the output bits: no fast-math, and no contraction of a
# multiply and an add into one fused step.
function(vantorik_area name)
    cmake_parse_arguments(ARG "AUDIO" "" "LINK" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(sources)
        add_library(${name} STATIC ${sources})
        target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE vantorik_warnings)
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        if(ARG_AUDIO)
            target_compile_options(${name} PRIVATE -O3 -ffp-contract=off)
        endif()
    else()
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    endif()
endfunction()
