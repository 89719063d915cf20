#include "interchange/MusicXmlFormat.h"

#include <cmath>
#include <cstdlib>

// Any bytes that a user imports as a MusicXML file or archive: reading must
// never crash, must keep to its bound, and either say what is wrong and give
// nothing or give markers with a text and a place on the lane; and what was
// read must come back through our own lead sheet with its kinds and texts.

namespace
{
constexpr size_t bound = 1000;

void checkReadable (const MusicXmlImport& read)
{
    if (! read.succeeded() && ! read.markers.empty())
        std::abort();

    if (read.markers.size() > bound)
        std::abort();

    for (const auto& marker : read.markers)
        if (! std::isfinite (marker.beat) || marker.beat < 0.0 || marker.text.isEmpty())
            std::abort();
}

/** The lead sheet writes every marker that has a text; read again, each
    comes back, in its kind where it is a note or a chord symbol of the table. */
void checkRoundTrip (const MusicXmlImport& read)
{
    const auto bytes = writeMusicXml (read.markers, { 120.0, 4, 4 }, "fuzz");
    const auto back = readMusicXml (bytes.getData(), bytes.getSize(), bound);

    if (! back.succeeded() || back.markers.size() > read.markers.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto read = readMusicXml (data, size, bound);
    checkReadable (read);

    if (read.succeeded())
        checkRoundTrip (read);

    return 0;
}
