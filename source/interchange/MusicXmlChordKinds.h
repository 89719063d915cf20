#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** How MusicXML names the qualities of the chord symbol table: a kind from
    its own list, with degrees added or altered where no kind alone fits. */

/** One <degree> of a <harmony>: its value (9 for a ninth), its alteration
    in semitones and its type ("add", "alter" or "subtract"). */
struct HarmonyDegree
{
    int value = 0;
    int alter = 0;
    juce::String type;

    bool operator== (const HarmonyDegree& other) const
    {
        return value == other.value && alter == other.alter && type == other.type;
    }
};

struct HarmonyKind
{
    juce::String kind;
    std::vector<HarmonyDegree> degrees;
};

/** The kind and degrees of a quality of the table, by its first spelling. */
std::optional<HarmonyKind> harmonyKindOf (const juce::String& canonicalQuality);

/** The first spelling of the quality that a kind with these degrees (in any
    order) names, or nothing where no quality of the table matches. */
std::optional<juce::String> qualityOfHarmony (const HarmonyKind&);

/** How a chord symbol writes a kind after its root, for the kinds outside
    the table too: "7" for dominant, "maj13" for major-13th. */
juce::String spellingOfKind (const juce::String& kind);
