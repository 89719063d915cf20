#pragma once

#include "core/Note.h"

#include <catch2/catch.hpp>

#include <vector>

/** Markers compare field by field, so a test can state a whole expected list
    and Catch can print both lists when they differ. */
inline bool operator== (const Note& a, const Note& b)
{
    return a.beat == b.beat && a.text == b.text && a.chord == b.chord;
}

namespace Catch
{
template <>
struct StringMaker<Note>
{
    static std::string convert (const Note& note)
    {
        return "{ " + juce::String (note.beat, 17).toStdString() + ", \"" + note.text.toStdString() + "\", "
               + (note.chord ? "chord" : "note") + " }";
    }
};
} // namespace Catch
