/*
 * Gives the interchange tests a processor and editor to work on, a scratch folder, and markers as
 * plain values. Tests add markers through the processor, import or export through the editor, and
 * compare what markers() reads back.
 */
#pragma once

#include "support/EditorAccess.h"

#include <ostream>
#include <string>
#include <vector>

/** A marker as plain values, so that lists of them compare and print. */
struct Marker
{
    double beat;
    std::string text;
    bool chord;

    bool operator== (const Marker& other) const
    {
        /* Beats are compared without a tolerance, so expected values must be exact. */
        return juce::exactlyEqual (beat, other.beat) && text == other.text && chord == other.chord;
    }
};

inline std::ostream& operator<< (std::ostream& out, const Marker& marker)
{
    return out << "(" << marker.beat << ", \"" << marker.text << "\", " << (marker.chord ? "chord" : "note") << ")";
}

inline std::vector<Marker> markersOf (const std::vector<Note>& notes)
{
    std::vector<Marker> markers;

    for (const auto& note : notes)
        markers.push_back ({ note.beat, note.text.toStdString(), note.chord });

    return markers;
}

inline std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    /* The size is passed along, so zero bytes are kept. A file that can't be read gives an empty
       string. */
    return data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
}

inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
}

/** A processor with its real editor, and a scratch folder that goes with them. */
struct InterchangeFixture
{
    InterchangeFixture() { folder.createDirectory(); }
    ~InterchangeFixture() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    void setTransport (double bpm, int numerator, int denominator)
    {
        /* Sets the editor's cached copy directly, without a host. */
        auto& transport = access.cachedTransport();
        transport.bpm = bpm;
        transport.numerator = numerator;
        transport.denominator = denominator;
    }

    void add (std::vector<Marker> markers)
    {
        /* Goes to the processor alone; the editor's cachedNotes() stays as it was. */
        for (const auto& marker : markers)
            processor.addNote (marker.beat, juce::String::fromUTF8 (marker.text.c_str()), marker.chord);
    }

    std::vector<Marker> markers() const { return markersOf (processor.copyNotes()); }

    /* The random name keeps fixtures that are alive together apart. */
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("cuetrail-interchange-" + juce::Uuid().toDashedString());
    CuetrailProcessor processor;
    /* Declared after the processor it refers to, so it is destroyed first. */
    CuetrailEditor editor { processor };
    EditorAccess access { editor };
};
