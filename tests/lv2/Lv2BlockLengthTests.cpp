/*
 * Checks how lv2MaximumBlockLength() reads the host's longest block from an LV2 option. Each case
 * gives a type and raw bytes, from which the test builds an option as a host would pass it. The
 * result has to be the expected number, or no value where the option holds no usable one.
 */
#include "lv2/AtomSequence.h"
#include "lv2/Lv2BlockLength.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace
{
struct Case
{
    const char* host;
    const char* type;
    std::string bytes;
    std::optional<int64_t> expected;
};

template <typename Number>
std::string bytesOf (Number number)
{
    std::string bytes (sizeof (Number), '\0');
    std::memcpy (bytes.data(), &number, sizeof (Number));
    return bytes;
}
} // namespace

TEST_CASE ("The host's longest block is read at the size that its option gives it", "[lv2]")
{
    // Type, size and value can each rule an option out: the text "1024" has the four bytes of an
    // atom:Int but the wrong type, two bytes fit no numeric atom, and infinity has a fitting type
    // and size but is no length.
    const Case cases[] {
        { "jalv, Ardour, Qtractor: an atom:Int of four bytes", LV2_ATOM__Int, bytesOf (int32_t { 1024 }), 1024 },
        { "Audacity 3.2: an atom:Int of eight bytes, its size_t", LV2_ATOM__Int, bytesOf (uint64_t { 512 }), 512 },
        { "an atom:Long", LV2_ATOM__Long, bytesOf (int64_t { 4096 }), 4096 },
        { "an atom:Float", LV2_ATOM__Float, bytesOf (256.0f), 256 },
        { "an atom:Double", LV2_ATOM__Double, bytesOf (2048.0), 2048 },
        { "a number of a size that no numeric atom has", LV2_ATOM__Int, std::string (2, '\x01'), std::nullopt },
        { "a text", LV2_ATOM__String, "1024", std::nullopt },
        { "a real number that is not finite", LV2_ATOM__Double, bytesOf (std::numeric_limits<double>::infinity()), std::nullopt },
    };

    for (const auto& c : cases)
    {
        INFO (c.host);
        UridMap urids;
        // The option only points to the case's bytes, which outlive the call.
        const LV2_Options_Option option { LV2_OPTIONS_INSTANCE, 0, urids.idOf (LV2_BUF_SIZE__maxBlockLength), (uint32_t) c.bytes.size(), urids.idOf (c.type), c.bytes.data() };

        const auto length = lv2MaximumBlockLength (&option, urids.map);
        CHECK (length.hasValue() == c.expected.has_value());

        if (length.hasValue() && c.expected.has_value())
            CHECK (*length == *c.expected);
    }

    // A host may pass no such option at all, which has to read as no value too.
    UridMap urids;
    CHECK_FALSE (lv2MaximumBlockLength (nullptr, urids.map).hasValue());
}
