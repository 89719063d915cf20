# The framework's LV2 wrapper with our own play head in place of its own and
# our own reading of the host's longest block (source/lv2/Lv2PlayHead.h and
# Lv2BlockLength.h say why). The wrapper's source is copied into the build
# tree with those parts replaced and compiled instead of the original; the
# JUCE tree stays as it is. Each replaced passage must occur
# exactly once, so a framework whose wrapper differs stops the configure step
# rather than building a plug-in that does not follow the host.

function (_cuetrail_replace_once text_var passage replacement)
    string (FIND "${${text_var}}" "${passage}" first)
    string (FIND "${${text_var}}" "${passage}" last REVERSE)

    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "the framework's LV2 wrapper does not hold this passage exactly once:\n${passage}")
    endif()

    string (REPLACE "${passage}" "${replacement}" replaced "${${text_var}}")
    set (${text_var} "${replaced}" PARENT_SCOPE)
endfunction()

function (cuetrail_use_own_lv2_wrapper_parts)
    set (wrapper_target juce_audio_plugin_client_LV2)
    get_target_property (module_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set (original "${module_path}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    set (patched "${CMAKE_BINARY_DIR}/lv2-wrapper/juce_audio_plugin_client_LV2.cpp")

    file (READ "${original}" wrapper)

    _cuetrail_replace_once (wrapper
        "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n"
        "#include <juce_audio_processors/format_types/juce_LV2Common.h>\n#include \"lv2/Lv2BlockLength.h\"\n#include \"lv2/Lv2PlayHead.h\"\n")

    # The class runs from its head to the leak detector that ends it.
    string (FIND "${wrapper}" "class PlayHead final : public AudioPlayHead" class_start)
    string (FIND "${wrapper}" "    JUCE_LEAK_DETECTOR (PlayHead)\n};\n" class_end)

    if (class_start EQUAL -1 OR class_end LESS class_start)
        message (FATAL_ERROR "the framework's LV2 wrapper holds no PlayHead class where it is expected")
    endif()

    string (LENGTH "    JUCE_LEAK_DETECTOR (PlayHead)\n};\n" end_length)
    math (EXPR class_length "${class_end} + ${end_length} - ${class_start}")
    string (SUBSTRING "${wrapper}" ${class_start} ${class_length} play_head_class)
    _cuetrail_replace_once (wrapper "${play_head_class}" "using PlayHead = ::Lv2PlayHead;\n")

    _cuetrail_replace_once (wrapper
        "        playHead.invalidate();\n"
        "        playHead.startBlock (numSteps);\n")

    _cuetrail_replace_once (wrapper
        "parser.parseNumericOption<int64_t> (findMatchingOption (options, blockLengthUrid))"
        "::lv2MaximumBlockLength (findMatchingOption (options, blockLengthUrid), *mapFeature)")

    # Rewritten only when it changes, so that a configure step alone rebuilds nothing.
    file (WRITE "${patched}.new" "${wrapper}")
    configure_file ("${patched}.new" "${patched}" COPYONLY)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property (wrapper_sources ${wrapper_target} INTERFACE_SOURCES)
    list (FIND wrapper_sources "${original}" original_index)

    if (original_index EQUAL -1)
        message (FATAL_ERROR "${wrapper_target} does not compile ${original}")
    endif()

    list (REMOVE_AT wrapper_sources ${original_index})
    list (APPEND wrapper_sources "${patched}")
    set_property (TARGET ${wrapper_target} PROPERTY INTERFACE_SOURCES "${wrapper_sources}")
endfunction()
