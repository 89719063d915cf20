/*
 * Turns a host's option value into a whole number: the atom type decides between whole and real,
 * the size decides the width, and valueAs copies the bytes out and converts them.
 */
#include "lv2/Lv2BlockLength.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>

namespace
{
template <typename Number>
juce::Optional<int64_t> valueAs (const void* value)
{
    Number number {};
    std::memcpy (&number, value, sizeof (Number));

    // Casting NaN or a number beyond int64_t's range is undefined, so such reals give nothing;
    // 1e15 lies well inside that range. 512.7 gives 512.
    if constexpr (std::is_floating_point_v<Number>)
        if (! std::isfinite (number) || std::abs (number) > 1e15)
            return {};

    return (int64_t) number;
}
} // namespace

juce::Optional<int64_t> lv2MaximumBlockLength (const LV2_Options_Option* option, LV2_URID_Map map)
{
    if (option == nullptr || option->value == nullptr)
        return {};

    const auto type = [&map] (const char* uri)
    { return map.map (map.handle, uri); };

    const auto isWhole = option->type == type (LV2_ATOM__Int) || option->type == type (LV2_ATOM__Long);
    const auto isReal = option->type == type (LV2_ATOM__Float) || option->type == type (LV2_ATOM__Double);

    // An atom:Int of eight bytes falls through to the int64_t read.
    if (isWhole && option->size == sizeof (int32_t))
        return valueAs<int32_t> (option->value);

    if (isWhole && option->size == sizeof (int64_t))
        return valueAs<int64_t> (option->value);

    if (isReal && option->size == sizeof (float))
        return valueAs<float> (option->value);

    if (isReal && option->size == sizeof (double))
        return valueAs<double> (option->value);

    return {};
}
