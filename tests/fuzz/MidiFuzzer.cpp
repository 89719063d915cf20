#include "interchange/MidiFileFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

// Any bytes that a user drops as a MIDI file: reading must never crash and
// only ever give markers with a text and a place on the lane; and what was
// read must come back through an export with its texts, its kinds and its
// beats to within half a tick.

namespace
{
constexpr double bpm = 120.0;
constexpr double ticksPerQuarter = 960.0;
constexpr double lastExportedBeat = 0x0fffffff / ticksPerQuarter;

void checkReadable (const std::vector<Note>& markers)
{
    for (const auto& marker : markers)
        if (! std::isfinite (marker.beat) || marker.beat < 0.0 || marker.text.isEmpty() || marker.text != marker.text.trim())
            std::abort();
}

/** By kind, text and beat, so that the same markers in another order line up. */
std::vector<Note> sorted (std::vector<Note> markers)
{
    std::sort (markers.begin(), markers.end(), [] (const Note& a, const Note& b)
               { return std::tie (a.chord, a.text, a.beat) < std::tie (b.chord, b.text, b.beat); });
    return markers;
}

void checkRoundTrip (const std::vector<Note>& markers)
{
    const auto file = writeMidiFile (markers, { bpm, 4, 4 });
    const auto back = sorted (readMidiFile (file.getData(), file.getSize(), bpm));
    const auto expected = sorted (markers);

    if (back.size() != expected.size())
        std::abort();

    for (size_t i = 0; i < back.size(); ++i)
    {
        const auto beat = std::min (expected[i].beat, lastExportedBeat);

        if (back[i].text != expected[i].text || back[i].chord != expected[i].chord
            || std::abs (back[i].beat - beat) > 0.5 / ticksPerQuarter + 1.0e-9 * beat)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto markers = readMidiFile (data, size, bpm);
    checkReadable (markers);
    checkRoundTrip (markers);
    return 0;
}
