#pragma once

// The LV2 SDK's headers are third-party C: their casts are theirs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wparentheses"
#pragma GCC diagnostic ignored "-Wcast-qual"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
#pragma GCC diagnostic pop

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// What an LV2 host writes into a plug-in's event input and reads from its
// event output, for the tests that play the host.

/** A host's URID map and unmap: each URI its own number, in the order first
    asked. */
class UridMap
{
public:
    LV2_URID idOf (const std::string& uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;

        uris.push_back (uri);
        return (LV2_URID) uris.size();
    }

    const char* uriOf (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }

    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                       { return static_cast<UridMap*> (handle)->idOf (uri); } };

    LV2_URID_Unmap unmap { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID id)
                           { return static_cast<UridMap*> (handle)->uriOf (id); } };

private:
    std::vector<std::string> uris;
};

using AtomNumber = std::variant<int32_t, int64_t, float, double>;

struct AtomProperty
{
    const char* key;
    AtomNumber value;
};

/** An atom sequence as a host fills a plug-in's event input for one block:
    events at the block's first frame, in the order they are added. */
class AtomSequence
{
public:
    explicit AtomSequence (UridMap& urids)
        : uridMap (urids)
    {
        lv2_atom_forge_init (&forge, &uridMap.map);
        clear();
    }

    void clear()
    {
        lv2_atom_forge_set_buffer (&forge, buffer.data(), buffer.size());
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    void addObject (const char* objectType, const std::vector<AtomProperty>& properties)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, uridMap.idOf (objectType));

        for (const auto& property : properties)
        {
            lv2_atom_forge_key (&forge, uridMap.idOf (property.key));
            std::visit ([this] (auto value)
                        { write (value); },
                        property.value);
        }

        lv2_atom_forge_pop (&forge, &object);
    }

    void addTimePosition (const std::vector<AtomProperty>& properties) { addObject (LV2_TIME__Position, properties); }

    // A MIDI note-on, another kind of event that a host may send.
    void addNoteOn()
    {
        const uint8_t noteOn[] { 0x90, 60, 100 };
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_atom (&forge, sizeof (noteOn), uridMap.idOf (LV2_MIDI__MidiEvent));
        lv2_atom_forge_write (&forge, noteOn, sizeof (noteOn));
    }

    /** The sequence so far, ready to connect to the plug-in's input. */
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (buffer.data()); }

    const LV2_Atom_Event* firstEvent() { return lv2_atom_sequence_begin (&sequence()->body); }

private:
    void write (int32_t value) { lv2_atom_forge_int (&forge, value); }
    void write (int64_t value) { lv2_atom_forge_long (&forge, value); }
    void write (float value) { lv2_atom_forge_float (&forge, value); }
    void write (double value) { lv2_atom_forge_double (&forge, value); }

    UridMap& uridMap;
    alignas (8) std::array<uint8_t, 8192> buffer {};
    LV2_Atom_Forge forge {};
    LV2_Atom_Forge_Frame sequenceFrame {};
};
