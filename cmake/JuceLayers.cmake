# JUCE is compiled once per build into a few static layers, so the engine,
# the plug-ins, the tests and the benchmarks all link the same objects.
#   vantorik_juce_base  core, events, data_structures, audio_basics, audio_formats, dsp
#   vantorik_juce_gui   graphics, gui_basics, gui_extra, audio_devices
#   vantorik_juce_proc  audio_processors and audio_utils, as a plug-in uses them
#   vantorik_juce_host  the same two modules with VST3 and LV2 hosting, for host tests

set(VANTORIK_JUCE_MODULES_DIR "${JUCE_MODULES_DIR}")
if(NOT VANTORIK_JUCE_MODULES_DIR)
    set(VANTORIK_JUCE_MODULES_DIR "/usr/share/juce/modules")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VANTORIK_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)
pkg_check_modules(VANTORIK_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(VANTORIK_GFX REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg)
pkg_check_modules(VANTORIK_ALSA REQUIRED IMPORTED_TARGET alsa)
find_package(Threads REQUIRED)

set(VANTORIK_ALL_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp
    juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices
    juce_audio_processors juce_audio_utils)

# Settings every translation unit that includes JUCE must agree on.
add_library(vantorik_juce_config INTERFACE)
target_include_directories(vantorik_juce_config SYSTEM INTERFACE "${VANTORIK_JUCE_MODULES_DIR}")
target_compile_features(vantorik_juce_config INTERFACE cxx_std_20)
# The VST3 and LV2 SDKs that ship inside juce_audio_processors.
target_link_libraries(vantorik_juce_config INTERFACE juce::juce_vst3_headers juce::juce_lilv_headers)
target_compile_definitions(vantorik_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_XSHM=1
    $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
foreach(module IN LISTS VANTORIK_ALL_JUCE_MODULES)
    target_compile_definitions(vantorik_juce_config INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

function(_vantorik_juce_sources out)
    set(result)
    foreach(module IN LISTS ARGN)
        file(GLOB cpps "${VANTORIK_JUCE_MODULES_DIR}/${module}/${module}*.cpp")
        list(APPEND result ${cpps})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

function(_vantorik_juce_layer name)
    cmake_parse_arguments(ARG "" "" "MODULES;LINK;DEFINES" ${ARGN})
    _vantorik_juce_sources(sources ${ARG_MODULES})
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC vantorik_juce_config ${ARG_LINK})
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
    # JUCE's own code is not ours to lint or warn about.
    target_compile_options(${name} PRIVATE -w)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

_vantorik_juce_layer(vantorik_juce_base
    MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_formats juce_dsp
    LINK PkgConfig::VANTORIK_CODECS PkgConfig::VANTORIK_CURL Threads::Threads ${CMAKE_DL_LIBS} rt)

# JACK beside ALSA for the Standalones: JUCE opens libjack when it looks for
# devices, so nothing links it and a machine without JACK runs as before.
pkg_check_modules(VANTORIK_JACK REQUIRED jack)
_vantorik_juce_layer(vantorik_juce_gui
    MODULES juce_graphics juce_gui_basics juce_gui_extra juce_audio_devices
    LINK vantorik_juce_base PkgConfig::VANTORIK_GFX PkgConfig::VANTORIK_ALSA
    DEFINES JUCE_JACK=1)
if(VANTORIK_SANITIZE)
    # JUCE's GIF decoder reads two bytes before its buffer on its first block
    # (it decodes the X11 dragging-hand cursor of every external drag); the
    # bounds check would stop every window test that drags out a file.
    set_source_files_properties("${VANTORIK_JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp"
        PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bounds")
endif()

_vantorik_juce_layer(vantorik_juce_proc
    MODULES juce_audio_processors juce_audio_utils
    LINK vantorik_juce_gui
    DEFINES JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LV2=0)

_vantorik_juce_layer(vantorik_juce_host
    MODULES juce_audio_processors juce_audio_utils
    LINK vantorik_juce_gui
    DEFINES JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
target_compile_definitions(vantorik_juce_host PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
