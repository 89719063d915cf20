#pragma once

#include <juce_core/juce_core.h>

#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>

/** The longest block that the host will run, from the option in which it
    says so: a number of any of the atom's numeric types, read at the size
    that the option gives it. The framework's LV2 wrapper takes only an
    atom:Int of four bytes and refuses to instantiate otherwise; Audacity 3.2
    gives an atom:Int of eight, its size_t (cmake/Lv2Wrapper.cmake puts this
    in the framework's place). Nothing when there is no such number. */
juce::Optional<int64_t> lv2MaximumBlockLength (const LV2_Options_Option* option, LV2_URID_Map map);
