#include "ChordScoring.h"
#include "core/ChordAnalysis.h"
#include "listening/RenderedAudio.h"
#include "listening/SongGenerator.h"

#include <chrono>
#include <cstdio>

// The accuracy of the chord analysis on the generator's songs, rendered by
// fluidsynth into the folder given (under build/, never committed) and fed
// to the analyser in host-sized blocks with their exact positions, as a
// host plays them. Prints a row per song and the pooled figures; songs
// named after the folder are the only ones played, each with its chords
// listed beside the truth. Its parameters were chosen on the songs moved
// up a fourth (--transpose 5), so that the figures of the songs as they are
// measure it on notes it was not tuned on.

namespace
{
constexpr double sampleRate = 48000.0;

// Hosts' block sizes, changing from block to block.
constexpr int blockSizes[] = { 512, 480, 1024, 256, 511, 2048, 64 };

struct Listening
{
    std::vector<SongGenerator::TimedChord> chords;
    double analysisSeconds = 0.0;
    double latestSettlingInBars = 0.0; // how long after its beat the latest chord was settled
};

/** Writes the song's MIDI file and truth, and renders the audio unless the
    MIDI file is unchanged since the last rendering. */
std::vector<float> audioOf (const SongGenerator::Song& song, const juce::File& folder)
{
    const auto midiFile = folder.getChildFile (song.plan.name + ".mid");
    const auto rawFile = folder.getChildFile (song.plan.name + ".raw");

    juce::MemoryOutputStream bytes;
    song.midi.writeTo (bytes);
    folder.getChildFile (song.plan.name + ".chords.txt").replaceWithText (SongGenerator::truthText (song));

    juce::MemoryBlock previous;
    const auto unchanged = midiFile.loadFileAsData (previous) && previous == bytes.getMemoryBlock() && rawFile.existsAsFile();

    if (! unchanged)
    {
        midiFile.replaceWithData (bytes.getData(), bytes.getDataSize());

        if (! RenderedAudio::render (midiFile, rawFile, sampleRate))
            return {};
    }

    return RenderedAudio::readMono (rawFile);
}

Listening listen (const std::vector<float>& audio, const SongGenerator::SongPlan& plan)
{
    Listening result;
    ChordAnalyser analyser (sampleRate);
    const auto ppqPerSample = plan.bpm / 60.0 / sampleRate;
    const auto barLength = plan.numerator * 4.0 / plan.denominator;
    const auto start = std::chrono::steady_clock::now();

    const auto collect = [&] (double ppqReached)
    {
        for (const auto& chord : analyser.takeSettledChords())
        {
            result.chords.push_back ({ chord.beat, chord.symbol });
            result.latestSettlingInBars = std::max (result.latestSettlingInBars, (ppqReached - chord.beat) / barLength);
        }
    };

    size_t position = 0;

    for (int block = 0; position < audio.size(); ++block)
    {
        const auto size = std::min ((size_t) blockSizes[block % (int) std::size (blockSizes)], audio.size() - position);
        analyser.analyse (audio.data() + position, (int) size, (double) position * ppqPerSample, plan.bpm, plan.numerator, plan.denominator);
        position += size;
        collect ((double) position * ppqPerSample);
    }

    analyser.finishStretch();
    collect ((double) position * ppqPerSample);
    result.analysisSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return result;
}

/** The truth and what was heard, side by side, for a look at one song. */
void printChords (const SongGenerator::Song& song, const Listening& heard)
{
    auto truth = song.chords.begin();
    auto guess = heard.chords.begin();

    while (truth != song.chords.end() || guess != heard.chords.end())
    {
        const auto truthFirst = guess == heard.chords.end() || (truth != song.chords.end() && truth->beat <= guess->beat);
        const auto& chord = truthFirst ? *truth++ : *guess++;
        std::printf ("    %8.2f  %-10s %s\n", chord.beat, truthFirst ? chord.symbol.toRawUTF8() : "", truthFirst ? "" : chord.symbol.toRawUTF8());
    }
}

juce::String meterOf (const SongGenerator::SongPlan& plan)
{
    return juce::String (plan.numerator) + "/" + juce::String (plan.denominator);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::printf ("usage: %s FOLDER [--transpose SEMITONES] [SONG...]\n", argv[0]);
        return 2;
    }

    if (! RenderedAudio::canRender())
    {
        std::printf ("SKIP: the chord accuracy needs fluidsynth and /usr/share/sounds/sf2/FluidR3_GM.sf2\n");
        return 0;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    juce::StringArray only;
    auto songs = SongGenerator::benchmarkSongs();

    for (int i = 2; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--transpose" && i + 1 < argc)
            songs = SongGenerator::transposed (songs, juce::String (argv[++i]).getIntValue());
        else
            only.add (argv[i]);
    }

    std::printf ("%-24s %5s %5s %7s %7s %9s %7s %7s %9s\n", "song", "bpm", "meter", "seconds", "majmin", "sevenths", "seg", "chords", "settled");

    ChordScoring::SongScore pooled;
    auto pooledSegmentation = 0.0, pooledSeconds = 0.0, analysisSeconds = 0.0, latestSettling = 0.0;

    for (const auto& plan : songs)
    {
        if (! only.isEmpty() && ! only.contains (plan.name))
            continue;

        const auto song = SongGenerator::generate (plan);
        const auto audio = audioOf (song, folder);

        if (audio.empty())
        {
            std::printf ("%-24s rendering failed\n", plan.name.toRawUTF8());
            return 1;
        }

        const auto heard = listen (audio, plan);
        const auto score = ChordScoring::score (ChordScoring::segmentsOf (song.chords, song.lengthInBeats),
                                                ChordScoring::segmentsOf (heard.chords, song.lengthInBeats));

        // Beats become seconds at the song's tempo, so that songs pool by their length in time.
        const auto secondsPerBeat = 60.0 / plan.bpm;
        const auto seconds = song.lengthInBeats * secondsPerBeat;
        pooled.majminCorrect += score.majminCorrect * secondsPerBeat;
        pooled.majminCounted += score.majminCounted * secondsPerBeat;
        pooled.seventhsCorrect += score.seventhsCorrect * secondsPerBeat;
        pooled.seventhsCounted += score.seventhsCounted * secondsPerBeat;
        pooledSegmentation += score.segmentation() * seconds;
        pooledSeconds += seconds;
        analysisSeconds += heard.analysisSeconds;
        latestSettling = std::max (latestSettling, heard.latestSettlingInBars);

        std::printf ("%-24s %5.0f %5s %7.1f %7.3f %9.3f %7.3f %7d %7.2f b\n",
                     plan.name.toRawUTF8(),
                     plan.bpm,
                     meterOf (plan).toRawUTF8(),
                     seconds,
                     score.majminCorrect / score.majminCounted,
                     score.seventhsCorrect / score.seventhsCounted,
                     score.segmentation(),
                     (int) heard.chords.size(),
                     heard.latestSettlingInBars);

        if (! only.isEmpty())
            printChords (song, heard);
    }

    std::printf ("\n%-24s %5s %5s %7.1f %7.3f %9.3f %7.3f\n", "pooled", "", "", pooledSeconds, pooled.majminCorrect / pooled.majminCounted, pooled.seventhsCorrect / pooled.seventhsCounted, pooledSegmentation / pooledSeconds);
    std::printf ("analysis: %.2f s for %.1f s of 48 kHz audio, %.0f times faster than real time (Release, one core); latest settling %.2f bars after the chord's beat\n",
                 analysisSeconds,
                 pooledSeconds,
                 pooledSeconds / analysisSeconds,
                 latestSettling);
    return 0;
}
