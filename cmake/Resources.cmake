# The embedded resource table: the 102 factory presets first, then the images and the text font.
# The order of the ten other files is fixed; code looks every resource up by name.
set(KORVAN_PRESET_FILES
    "Additive Bell.kvprst"
    "Aerial Strings.kvprst"
    "Aggression.kvprst"
    "Aggressive Bass.kvprst"
    "Alien Wind.kvprst"
    "All Osc.kvprst"
    "Ambiant bell.kvprst"
    "Arcade.kvprst"
    "Atmospheric Bell.kvprst"
    "Autotuned Voice.kvprst"
    "A New Beginning.kvprst"
    "Brass.kvprst"
    "Bright Perc.kvprst"
    "Calming Keys.kvprst"
    "Calm Pad.kvprst"
    "Carillon.kvprst"
    "Celestial Garden.kvprst"
    "Clap.kvprst"
    "Classic Bass.kvprst"
    "Crushing Bass.kvprst"
    "Crystalline Bell.kvprst"
    "Cute Lead.kvprst"
    "CyberPluck.kvprst"
    "Decapitator.kvprst"
    "Destroyed Bass.kvprst"
    "Detuned Toy.kvprst"
    "Dire Depths.kvprst"
    "Dissonance.kvprst"
    "Distorted Bass.kvprst"
    "Distorted Pad.kvprst"
    "Dramatic Pad.kvprst"
    "Electric Lead.kvprst"
    "Electric Piano.kvprst"
    "Energizer.kvprst"
    "EP Classic.kvprst"
    "Ethereal Keys.kvprst"
    "Evolution.kvprst"
    "Fall In Love.kvprst"
    "Fiesta.kvprst"
    "Flower Field.kvprst"
    "FM Bass.kvprst"
    "Fun Lead.kvprst"
    "Futura.kvprst"
    "Gappy.kvprst"
    "Ghost Choir.kvprst"
    "Glass Marimba.kvprst"
    "Glass Organ.kvprst"
    "Glidy Lead.kvprst"
    "Gobass.kvprst"
    "Harsh Lead.kvprst"
    "Ice Pad.kvprst"
    "Industrial Pluck.kvprst"
    "Initial Preset.kvprst"
    "Instant Bass.kvprst"
    "Kick.kvprst"
    "Kill Robot.kvprst"
    "Kingdom.kvprst"
    "Laser Bass.kvprst"
    "Machine Language.kvprst"
    "Metallic Pluck.kvprst"
    "Mistery Bell.kvprst"
    "Mystery Lead.kvprst"
    "Ohhh.kvprst"
    "Optimistic Lead.kvprst"
    "Organ.kvprst"
    "Organic Saw.kvprst"
    "Organic White Noise.kvprst"
    "Ow Pluck.kvprst"
    "Pad of the Giant.kvprst"
    "Pew.kvprst"
    "Pluck Bass.kvprst"
    "pluck.exe.kvprst"
    "Promised Future.kvprst"
    "Raya Bell.kvprst"
    "Retro Pluck.kvprst"
    "Rich Pluck.kvprst"
    "Robot Extinction.kvprst"
    "Simple Pluck.kvprst"
    "Sim Lead.kvprst"
    "Slap Bass.kvprst"
    "Small Bell.kvprst"
    "Soft Keys.kvprst"
    "Sorry.kvprst"
    "Stomp.kvprst"
    "Sunday Octaves.kvprst"
    "Sunrise.kvprst"
    "SuperSaw.kvprst"
    "Surprise.kvprst"
    "Synthetic Pluck.kvprst"
    "Techno Rhythm.kvprst"
    "The Edge.kvprst"
    "Tom.kvprst"
    "Toy Piano.kvprst"
    "Traditions.kvprst"
    "Tubular Bell.kvprst"
    "UFO Hover.kvprst"
    "Vintage Keys.kvprst"
    "Warm Lead.kvprst"
    "Why.kvprst"
    "Wobble bass.kvprst"
    "Woodblock.kvprst"
    "888 Organ.kvprst"
)
list(TRANSFORM KORVAN_PRESET_FILES PREPEND "${PROJECT_SOURCE_DIR}/resources/presets/")

set(KORVAN_OTHER_RESOURCE_FILES
    TarnLogo.png
    Tarnwick.png
    KnobModCarrier.png
    KnobModMod.png
    Lato.ttf
    ModButtonCarrier.png
    ModButtonOverlay.png
    Background.png
    Knob.png
    SliderThumb.png)
list(TRANSFORM KORVAN_OTHER_RESOURCE_FILES PREPEND "${PROJECT_SOURCE_DIR}/resources/")

juce_add_binary_data(korvan_resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${KORVAN_PRESET_FILES} ${KORVAN_OTHER_RESOURCE_FILES})

# JUCE regenerates the table only when the list of files changes; make a changed file count too.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_korvan_resources/JuceLibraryCode/BinaryData.h"
    APPEND DEPENDS ${KORVAN_PRESET_FILES} ${KORVAN_OTHER_RESOURCE_FILES})

target_link_libraries(korvan_core PUBLIC korvan_resources)

# Writes resources/presets/ from the designs in tools/presets/; run by hand, never part of the build.
file(GLOB KORVAN_MAKE_PRESETS_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/presets/*.cpp" "${PROJECT_SOURCE_DIR}/tools/presets/*.h")
add_executable(korvan_make_presets EXCLUDE_FROM_ALL ${KORVAN_MAKE_PRESETS_SOURCES})
korvan_link_core(korvan_make_presets)
target_compile_options(korvan_make_presets PRIVATE -Wall -Wextra)
