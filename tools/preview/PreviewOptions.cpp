/*
 * Parses the command line into PreviewOptions in one pass from left to right. OptionReader splits
 * the arguments into names and values, and applyOption routes each name to the code that checks
 * and stores its value. Inside the file an empty string means success and any other string is the
 * message for the user. The first error ends the parse, and the partly filled options are dropped
 * with it.
 */
#include "PreviewOptions.h"

namespace
{
constexpr double snapshotSecondsWhenUnset = 3.0;

juce::File defaultBundle()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Cuetrail.vst3");
}

// getDoubleValue turns text such as "abc" into 0 instead of reporting it, so unsuitable text is
// turned away first: empty text, surrounding spaces, other letters, or signs without a digit.
// "-4", "0.5" and "1e3" pass.
bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.trim() == text && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
}

bool isPowerOfTwo (int value)
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 6 & 5 is 4. Zero would
    // pass that test too, hence the check for a positive value.
    return value > 0 && (value & (value - 1)) == 0;
}

/** Reads "--name value" or "--name=value"; the value's index is consumed. */
class OptionReader
{
public:
    explicit OptionReader (const juce::StringArray& argumentsToRead)
        : arguments (argumentsToRead)
    {
    }

    bool finished() const { return index >= arguments.size(); }

    juce::String nextName()
    {
        auto argument = arguments[index++];
        // Drops an inline value that the previous option did not take, so that it cannot end up
        // with this one.
        pendingValue.reset();

        // Splits at the first equals sign only: "--bundle=a=b" gives the name "--bundle" and the
        // value "a=b".
        if (argument.startsWith ("--") && argument.contains ("="))
        {
            pendingValue = argument.fromFirstOccurrenceOf ("=", false, false);
            return argument.upToFirstOccurrenceOf ("=", false, false);
        }

        return argument;
    }

    std::optional<juce::String> value()
    {
        // An inline value comes before the next argument, even when it is empty: "--bpm=" hands
        // back an empty string, which applyOption reports as missing.
        if (pendingValue.has_value())
            return std::exchange (pendingValue, std::nullopt);

        // The next argument is taken whatever it starts with, which is what lets "--start -4"
        // work.
        if (index < arguments.size())
            return arguments[index++];

        return std::nullopt;
    }

private:
    // A reference, so the array has to outlive the reader.
    const juce::StringArray& arguments;
    int index = 0;
    std::optional<juce::String> pendingValue;
};

juce::String applyTimeSignature (PreviewOptions& options, const juce::String& text)
{
    // "6/8" gives "6" and "8". Without a slash the denominator is empty, and "3/4/4" leaves "4/4"
    // in it; the checks below refuse both.
    auto numerator = text.upToFirstOccurrenceOf ("/", false, false);
    auto denominator = text.fromFirstOccurrenceOf ("/", false, false);

    if (! numerator.containsOnly ("0123456789") || ! denominator.containsOnly ("0123456789")
        || numerator.isEmpty() || denominator.isEmpty())
        return "--time-signature takes N/D, for example 3/4";

    // Stored before the range check, which is harmless because the caller discards the options
    // when an error comes back.
    options.numerator = numerator.getIntValue();
    options.denominator = denominator.getIntValue();

    if (options.numerator < 1 || options.numerator > 64 || ! isPowerOfTwo (options.denominator) || options.denominator > 64)
        return "--time-signature needs a numerator from 1 to 64 and a denominator that is a power of two up to 64";

    return {};
}

juce::String applyNumber (const juce::String& name, const juce::String& text, PreviewOptions& options)
{
    if (! isNumber (text))
        return name + " takes a number, not \"" + text + "\"";

    auto number = text.getDoubleValue();

    if (name == "--bpm")
    {
        if (number <= 0.0 || number > 999.0)
            return "--bpm must lie above 0 and at most 999";
        options.bpm = number;
    }
    else if (name == "--start")
    {
        // Any number will do, including a negative one for a start ahead of beat 0.
        options.startBeat = number;
    }
    else if (name == "--seconds")
    {
        if (number <= 0.0)
            return "--seconds must be above 0";
        options.seconds = number;
    }
    else if (name == "--sample-rate")
    {
        if (number < 8000.0 || number > 384000.0)
            return "--sample-rate must lie from 8000 to 384000";
        options.sampleRate = number;
    }
    else if (name == "--block-size")
    {
        // The digits test is stricter than isNumber because getIntValue stops at the first other
        // character: "1e3" would pass the range check as 1000 and then be stored as 1.
        if (! text.containsOnly ("0123456789") || number < 1.0 || number > 8192.0)
            return "--block-size must be a whole number from 1 to 8192";
        options.blockSize = text.getIntValue();
    }

    return {};
}

juce::String applyOption (const juce::String& name, OptionReader& reader, PreviewOptions& options)
{
    if (name == "--stopped")
    {
        options.playing = false;
        return {};
    }

    if (name == "--playing")
    {
        options.playing = true;
        return {};
    }

    static const juce::StringArray valued { "--bundle", "--bpm", "--time-signature", "--start", "--seconds", "--snapshot", "--sample-rate", "--block-size" };

    // Checked before a value is read, so a mistyped last option is called unknown rather than
    // short of a value.
    if (! valued.contains (name))
        return "unknown option \"" + name + "\"";

    auto text = reader.value();

    if (! text.has_value() || text->isEmpty())
        return name + " needs a value";

    // Relative paths are resolved against the working directory; getChildFile uses an absolute
    // path as it stands.
    if (name == "--bundle")
        options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (*text);
    else if (name == "--snapshot")
        options.snapshot = juce::File::getCurrentWorkingDirectory().getChildFile (*text);
    else if (name == "--time-signature")
        return applyTimeSignature (options, *text);
    else
        return applyNumber (name, *text, options);

    return {};
}
} // namespace

ParsedOptions parsePreviewOptions (const juce::StringArray& arguments)
{
    PreviewOptions options;
    options.bundle = defaultBundle();

    OptionReader reader (arguments);

    while (! reader.finished())
    {
        auto name = reader.nextName();

        // Help ends the parse at once, so mistakes after it go unreported, while one before it has
        // already returned its error.
        if (name == "--help" || name == "-h")
            return { std::nullopt, {}, true };

        if (auto error = applyOption (name, reader, options); error.isNotEmpty())
            return { std::nullopt, error, false };
    }

    // Done after the loop so that --snapshot and --seconds may come in either order. Zero can only
    // mean that no time was given, since applyNumber refuses it.
    if (options.snapshot != juce::File() && options.seconds <= 0.0)
        options.seconds = snapshotSecondsWhenUnset;

    return { options, {}, false };
}

juce::String previewUsage()
{
    // The defaults quoted here are written out by hand; keep them in step with PreviewOptions,
    // defaultBundle and snapshotSecondsWhenUnset.
    return "Usage: CuetrailPreview [options]\n"
           "Loads a VST3 bundle, lists its factory classes, plays a simulated transport\n"
           "through it in real time and shows its editor.\n"
           "\n"
           "  --bundle PATH           the bundle to load (default ~/.vst3/Cuetrail.vst3)\n"
           "  --bpm N                 tempo in beats per minute (default 120)\n"
           "  --time-signature N/D    time signature (default 4/4)\n"
           "  --start BEAT            transport position at start, in quarter notes (default 0)\n"
           "  --playing | --stopped   transport plays (default) or stands still\n"
           "  --sample-rate N         sample rate in Hz (default 48000)\n"
           "  --block-size N          samples per processing block (default 512)\n"
           "  --seconds N             quit after N seconds (default: when the window closes)\n"
           "  --snapshot FILE.png     write a PNG of the editor before quitting (quits after 3 s\n"
           "                          unless --seconds says otherwise)\n"
           "  --help                  this text\n";
}
