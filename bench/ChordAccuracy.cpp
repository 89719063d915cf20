#include "AudioDegradation.h"
#include "ChordScoring.h"
#include "listening/ChordAnalysis.h"
#include "core/CuetrailProcessor.h"
#include "listening/RenderedAudio.h"
#include "listening/SongGenerator.h"
#include "support/FakePlayHead.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <sched.h>
#include <thread>

// The accuracy of the chord analysis on the generator's songs, each
// rendered by every sound source installed and, in turn by one of them, in
// every degraded copy (under the folder given, in build/, never committed).
// Every rendering is played three times:
//
// - to the analyser alone, in host-sized blocks of changing sizes with
//   their exact positions from the song's tempo map, on one core: the
//   accuracy and the analysis's speed;
// - twice through a fresh processor as a host bounces it (offline, 512
//   samples a block), once on all cores with the renderings in parallel and
//   once pinned to one core: the markers of the two must be the same, and
//   the second's time against the analysis alone is what Listen costs a
//   bounce.
//
// Scores pool by time: a beat counts for its seconds. The method was tuned
// on the tuning part (--tuning: the songs moved up a fourth, two sound
// sources, four degradations); the figures of the songs as they are, with
// every source and degradation, measure it on notes, and on the sources and
// degradations marked "held out", that it was not tuned on.

namespace
{
constexpr double sampleRate = 48000.0;

// Hosts' block sizes, changing from block to block.
constexpr int blockSizes[] = { 512, 480, 1024, 256, 511, 2048, 64 };

constexpr int bounceBlockSize = 512;

// Raised whenever a rendering or a degradation changes, so that the
// renderings kept from an earlier run are made again.
constexpr int recipeVersion = 1;

using AudioDegradation::Degradation;
using RenderedAudio::SoundSource;
using Chords = std::vector<SongGenerator::TimedChord>;

/** Which songs, sounds and degradations a run plays. */
struct Part
{
    int transposition = 0;
    std::vector<SoundSource> sources;
    std::vector<Degradation> degradations;
};

Part tuningPart()
{
    return { 5, { SoundSource::fluidR3, SoundSource::timGm6mb }, { Degradation::none, Degradation::hallReverb, Degradation::detuned, Degradation::pinkNoise, Degradation::compressed } };
}

Part reportedPart()
{
    return { 0, { std::begin (RenderedAudio::allSoundSources), std::end (RenderedAudio::allSoundSources) }, { std::begin (AudioDegradation::allDegradations), std::end (AudioDegradation::allDegradations) } };
}

template <typename Item>
bool contains (const std::vector<Item>& items, Item item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

/** One song as one sound source played it, clean or degraded. */
struct Rendering
{
    const SongGenerator::Song* song = nullptr;
    SoundSource source = SoundSource::fluidR3;
    Degradation degradation = Degradation::none;
    double speed = 1.0; // how much faster than the song's tempo map it plays
    juce::File audio;
    juce::String name;
    bool heldOut = false; // its sound or degradation is no part of the tuning

    double beatAt (double sample) const { return tempo().beatAt (sample / sampleRate * speed); }
    double bpmAt (double sample) const { return tempo().bpmAt (sample / sampleRate * speed) * speed; }
    double secondsAt (double beat) const { return tempo().secondsAt (beat) / speed; }
    double seconds() const { return secondsAt (song->lengthInBeats); }

    const SongGenerator::TempoMap& tempo() const { return *tempoMap; }
    std::shared_ptr<const SongGenerator::TempoMap> tempoMap;
};

//==============================================================================
juce::File folderOf (const juce::File& root, SoundSource source, Degradation degradation)
{
    const auto name = RenderedAudio::nameOf (source) + (degradation == Degradation::none ? juce::String() : "-" + AudioDegradation::nameOf (degradation));
    return root.getChildFile (name);
}

/** What a rendering is made from: if it is unchanged, so is the rendering. */
juce::String recipeOf (const SongGenerator::Song& song, const Rendering& rendering)
{
    juce::MemoryOutputStream bytes;
    song.midi.writeTo (bytes);
    return bytes.getMemoryBlock().toBase64Encoding() + " " + rendering.name + " " + juce::String (recipeVersion);
}

bool isUpToDate (const Rendering& rendering)
{
    const auto recipe = rendering.audio.withFileExtension ("recipe");
    return rendering.audio.existsAsFile() && recipe.existsAsFile() && recipe.loadFileAsString() == recipeOf (*rendering.song, rendering);
}

/** Renders the clean copy from the song's MIDI file, or degrades the clean copy. */
bool make (const Rendering& rendering, const juce::File& cleanAudio)
{
    auto done = false;

    if (rendering.degradation == Degradation::none)
    {
        const auto midiFile = rendering.audio.withFileExtension ("mid");
        const auto stereo = rendering.audio.withFileExtension ("stereo.wav");
        juce::MemoryOutputStream bytes;
        rendering.song->midi.writeTo (bytes);
        midiFile.replaceWithData (bytes.getData(), bytes.getDataSize());
        rendering.audio.withFileExtension ("chords.txt").replaceWithText (SongGenerator::truthText (*rendering.song));

        done = RenderedAudio::render (midiFile, stereo, sampleRate, rendering.source)
               && AudioDegradation::degrade (stereo, rendering.audio, Degradation::none, 0);
        stereo.deleteFile();
    }
    else
    {
        done = AudioDegradation::degrade (cleanAudio, rendering.audio, rendering.degradation, rendering.song->plan.name.hashCode64());
    }

    return done && rendering.audio.withFileExtension ("recipe").replaceWithText (recipeOf (*rendering.song, rendering));
}

/** Does the work for every index from 0 to count on the threads, each taking the next index left. */
template <typename Work>
void forEachInParallel (size_t count, int numThreads, Work&& work)
{
    std::atomic<size_t> next { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&]
                              {
                                  for (auto i = next++; i < count; i = next++)
                                      work (i); });

    for (auto& thread : threads)
        thread.join();
}

/** Makes every rendering that is missing or stale, the clean ones first, on a few threads. */
bool makeAll (const std::vector<Rendering>& renderings, const juce::File& root)
{
    std::atomic<bool> failed { false };

    for (const auto clean : { true, false })
    {
        std::vector<const Rendering*> stale;

        for (const auto& rendering : renderings)
        {
            if ((rendering.degradation == Degradation::none) == clean && ! isUpToDate (rendering))
            {
                rendering.audio.getParentDirectory().createDirectory();
                stale.push_back (&rendering);
            }
        }

        forEachInParallel (stale.size(), 4, [&] (size_t i)
                           {
                               const auto& rendering = *stale[i];
                               const auto cleanAudio = folderOf (root, rendering.source, Degradation::none).getChildFile (rendering.audio.getFileName());

                               if (! make (rendering, cleanAudio))
                               {
                                   std::printf ("%s: rendering failed\n", rendering.name.toRawUTF8());
                                   failed = true;
                               } });
    }

    return ! failed;
}

//==============================================================================
/** Keeps the calling thread, and the threads it starts, on one core while it lives. */
class PinnedToOneCore
{
public:
    PinnedToOneCore()
    {
        sched_getaffinity (0, sizeof (previous), &previous);
        CPU_ZERO (&one);

        for (size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            if (CPU_ISSET (cpu, &previous))
            {
                CPU_SET (cpu, &one);
                break;
            }
        }

        sched_setaffinity (0, sizeof (one), &one);
    }

    ~PinnedToOneCore() { sched_setaffinity (0, sizeof (previous), &previous); }

private:
    cpu_set_t previous {}, one {};
};

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** How long listening to the renderings took, and how much audio they hold. */
struct Timing
{
    double listening = 0.0; // seconds, leaving out the reading of the files
    double audio = 0.0; // seconds of audio heard
};

/** Plays every rendering to the listener, one after another on one core. */
template <typename Listener>
Timing listenOnOneCore (const std::vector<Rendering>& renderings, std::vector<Chords>& heard, Listener&& listener)
{
    const PinnedToOneCore pinned;
    Timing timing;

    for (size_t i = 0; i < renderings.size(); ++i)
    {
        const auto audio = RenderedAudio::readMono (renderings[i].audio);
        const auto start = std::chrono::steady_clock::now();
        heard[i] = listener (audio, renderings[i]);
        timing.listening += secondsSince (start);
        timing.audio += (double) audio.size() / sampleRate;
    }

    return timing;
}

/** The analyser alone, fed as a host feeds it. */
Chords analyse (const std::vector<float>& audio, const Rendering& rendering)
{
    const auto& plan = rendering.song->plan;
    ChordAnalyser analyser (sampleRate);
    Chords chords;

    const auto collect = [&]
    {
        for (const auto& chord : analyser.takeSettledChords())
            chords.push_back ({ chord.beat, chord.symbol });
    };

    size_t position = 0;

    for (int block = 0; position < audio.size(); ++block)
    {
        const auto size = std::min ((size_t) blockSizes[block % (int) std::size (blockSizes)], audio.size() - position);
        analyser.analyse (audio.data() + position, (int) size, rendering.beatAt ((double) position), rendering.bpmAt ((double) position), plan.numerator, plan.denominator);
        position += size;
        collect();
    }

    analyser.finishStretch();
    collect();
    return chords;
}

/** A fresh processor bounces the rendering as a host does: offline, in
    blocks of 512 samples with the play head's position from the tempo map,
    then a stopped block; the chord markers it wrote. */
Chords bounce (const std::vector<float>& audio, const Rendering& rendering)
{
    const auto& plan = rendering.song->plan;
    FakePlayHead playHead;
    CuetrailProcessor processor;
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.prepareToPlay (sampleRate, bounceBlockSize);
    processor.setChordListening (true);

    juce::AudioBuffer<float> buffer (2, bounceBlockSize);
    juce::MidiBuffer midi;

    for (size_t position = 0; position < audio.size(); position += bounceBlockSize)
    {
        const auto size = (int) std::min ((size_t) bounceBlockSize, audio.size() - position);
        buffer.setSize (2, size, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, audio.data() + position, size);

        playHead.moveTo (rendering.beatAt ((double) position), rendering.bpmAt ((double) position), plan.numerator, plan.denominator, true);
        processor.processBlock (buffer, midi);
    }

    buffer.setSize (2, bounceBlockSize, false, false, true);
    buffer.clear();
    playHead.moveTo (rendering.beatAt ((double) audio.size()), rendering.bpmAt ((double) audio.size()), plan.numerator, plan.denominator, false);
    processor.processBlock (buffer, midi);
    processor.flushChordListening();

    Chords chords;

    for (const auto& note : processor.copyNotes())
        if (note.chord)
            chords.push_back ({ note.beat, note.text });

    processor.setChordListening (false);
    processor.releaseResources();
    processor.setPlayHead (nullptr);
    return chords;
}

bool same (const Chords& a, const Chords& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const auto& x, const auto& y)
                       { return juce::exactlyEqual (x.beat, y.beat) && x.symbol == y.symbol; });
}

//==============================================================================
/** Scores in seconds, summed over renderings. */
struct Tally
{
    double seconds = 0.0;
    double majminCorrect = 0.0, majminCounted = 0.0;
    double seventhsCorrect = 0.0, seventhsCounted = 0.0;
    double segmentation = 0.0; // times seconds
    bool heldOut = true;

    void add (const ChordScoring::SongScore& score, double length, bool renderingHeldOut)
    {
        seconds += length;
        majminCorrect += score.majminCorrect;
        majminCounted += score.majminCounted;
        seventhsCorrect += score.seventhsCorrect;
        seventhsCounted += score.seventhsCounted;
        segmentation += score.segmentation() * length;
        heldOut = heldOut && renderingHeldOut;
    }

    double majmin() const { return majminCorrect / majminCounted; }
    double sevenths() const { return seventhsCorrect / seventhsCounted; }
    double segmentationScore() const { return segmentation / seconds; }

    void print (const juce::String& name) const
    {
        std::printf ("%-34s %8.0f %7.3f %9.3f %7.3f%s\n", name.toRawUTF8(), seconds, majmin(), sevenths(), segmentationScore(), heldOut ? "  held out" : "");
    }
};

/** The chords as segments of seconds, for scores that pool by time. */
std::vector<ChordScoring::Segment> segmentsInSeconds (const Chords& chords, const Rendering& rendering)
{
    auto segments = ChordScoring::segmentsOf (chords, rendering.song->lengthInBeats);

    for (auto& segment : segments)
    {
        segment.start = rendering.secondsAt (segment.start);
        segment.end = rendering.secondsAt (segment.end);
    }

    return segments;
}

/** The truth and what was heard, side by side, for a look at one song. */
void printChords (const Chords& truth, const Chords& heard)
{
    auto t = truth.begin();
    auto h = heard.begin();

    while (t != truth.end() || h != heard.end())
    {
        const auto truthFirst = h == heard.end() || (t != truth.end() && t->beat <= h->beat);
        const auto& chord = truthFirst ? *t++ : *h++;
        std::printf ("    %8.2f  %-10s %s\n", chord.beat, truthFirst ? chord.symbol.toRawUTF8() : "", truthFirst ? "" : chord.symbol.toRawUTF8());
    }
}

struct Options
{
    juce::File folder;
    Part part = reportedPart();
    bool tuning = false;
    bool verbose = false;
    bool bounces = true;
    juce::StringArray only;
};

std::vector<Rendering> renderingsOf (const std::vector<SongGenerator::Song>& songs, const Options& options)
{
    const auto tuning = tuningPart();
    std::vector<Rendering> renderings;
    std::vector<SoundSource> sources;

    for (const auto source : options.part.sources)
    {
        if (RenderedAudio::canRender (source))
            sources.push_back (source);
        else
            std::printf ("note: %s is left out; it needs %s\n", RenderedAudio::nameOf (source).toRawUTF8(), RenderedAudio::requirementOf (source).toRawUTF8());
    }

    if (sources.empty())
        return {};

    for (size_t songIndex = 0; songIndex < songs.size(); ++songIndex)
    {
        const auto& song = songs[songIndex];
        const auto tempoMap = std::make_shared<const SongGenerator::TempoMap> (song.plan);

        for (size_t d = 0; d < options.part.degradations.size(); ++d)
        {
            const auto degradation = options.part.degradations[d];

            // Each song is heard clean from every source, and in each
            // degradation from one source in turn.
            for (size_t s = 0; s < sources.size(); ++s)
            {
                if (degradation != Degradation::none && s != (songIndex + d) % sources.size())
                    continue;

                Rendering rendering;
                rendering.song = &song;
                rendering.source = sources[s];
                rendering.degradation = degradation;
                rendering.speed = AudioDegradation::speedOf (degradation, song.plan.name.hashCode64());
                rendering.tempoMap = tempoMap;
                rendering.audio = folderOf (options.folder, rendering.source, degradation).getChildFile (song.plan.name + ".wav");
                rendering.name = song.plan.name + " " + RenderedAudio::nameOf (rendering.source) + " " + AudioDegradation::nameOf (degradation);
                rendering.heldOut = ! contains (tuning.sources, rendering.source) || ! contains (tuning.degradations, degradation);
                renderings.push_back (rendering);
            }
        }
    }

    return renderings;
}

std::optional<Options> parse (int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;

    Options options;
    options.folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    for (int i = 2; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--tuning")
        {
            options.part = tuningPart();
            options.tuning = true;
        }
        else if (argument == "--verbose")
            options.verbose = true;
        else if (argument == "--no-bounces")
            options.bounces = false;
        else if (argument.startsWith ("--"))
            return std::nullopt;
        else
            options.only.add (argument);
    }

    return options;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto options = parse (argc, argv);

    if (! options)
    {
        std::printf ("usage: %s FOLDER [--tuning] [--verbose] [--no-bounces] [SONG...]\n", argv[0]);
        return 2;
    }

    if (! AudioDegradation::canDegrade())
    {
        std::printf ("SKIP: the chord accuracy needs sox with MP3 support (sox, libsox-fmt-mp3)\n");
        return 0;
    }

    auto plans = SongGenerator::benchmarkSongs();

    if (options->part.transposition != 0)
        plans = SongGenerator::transposed (plans, options->part.transposition);

    std::vector<SongGenerator::Song> songs;

    for (const auto& plan : plans)
        if (options->only.isEmpty() || options->only.contains (plan.name))
            songs.push_back (SongGenerator::generate (plan));

    const auto renderings = renderingsOf (songs, *options);

    if (renderings.empty())
    {
        std::printf ("SKIP: the chord accuracy needs fluidsynth or timidity with their sounds\n");
        return 0;
    }

    if (! makeAll (renderings, options->folder))
        return 1;

    // The analyser alone, on one core.
    std::vector<Chords> analysed (renderings.size());
    const auto analysis = listenOnOneCore (renderings, analysed, analyse);

    // Twice through a fresh processor: every rendering at once on all
    // cores, then one after another on one core.
    std::vector<Chords> bouncedInParallel (renderings.size()), bouncedOnOneCore (renderings.size());
    auto parallelSeconds = 0.0, oneCoreBounceSeconds = 0.0;

    if (options->bounces)
    {
        const auto start = std::chrono::steady_clock::now();
        forEachInParallel (renderings.size(), juce::SystemStats::getNumCpus(), [&] (size_t i)
                           { bouncedInParallel[i] = bounce (RenderedAudio::readMono (renderings[i].audio), renderings[i]); });
        parallelSeconds = secondsSince (start);
        oneCoreBounceSeconds = listenOnOneCore (renderings, bouncedOnOneCore, bounce).listening;
    }

    const auto analysisSeconds = analysis.listening, audioSeconds = analysis.audio;

    // The scores, pooled and by group.
    Tally pooled;
    std::map<juce::String, Tally> bySource, byDegradation, byStyle;
    std::vector<std::pair<double, size_t>> worst;
    juce::StringArray bouncesDiffering, differingFromAnalysis;

    if (options->verbose)
        std::printf ("%-48s %8s %7s %9s %7s %7s\n", "rendering", "seconds", "majmin", "sevenths", "seg", "chords");

    for (size_t i = 0; i < renderings.size(); ++i)
    {
        const auto& rendering = renderings[i];
        const auto& song = *rendering.song;
        const auto score = ChordScoring::score (segmentsInSeconds (song.chords, rendering), segmentsInSeconds (analysed[i], rendering));
        const auto seconds = rendering.seconds();

        pooled.add (score, seconds, rendering.heldOut);
        bySource[RenderedAudio::nameOf (rendering.source)].add (score, seconds, rendering.heldOut);
        byDegradation[AudioDegradation::nameOf (rendering.degradation)].add (score, seconds, rendering.heldOut);
        byStyle[song.plan.style].add (score, seconds, false);
        worst.push_back ({ score.majminCorrect / score.majminCounted, i });

        if (options->bounces)
        {
            if (! same (bouncedInParallel[i], bouncedOnOneCore[i]))
                bouncesDiffering.add (rendering.name);

            if (! same (bouncedOnOneCore[i], analysed[i]))
                differingFromAnalysis.add (rendering.name);
        }

        if (options->verbose || ! options->only.isEmpty())
            std::printf ("%-48s %8.1f %7.3f %9.3f %7.3f %7d\n", rendering.name.toRawUTF8(), seconds, score.majminCorrect / score.majminCounted, score.seventhsCorrect / score.seventhsCounted, score.segmentation(), (int) analysed[i].size());

        if (! options->only.isEmpty())
            printChords (song.chords, analysed[i]);
    }

    std::printf ("\nchord accuracy: %d renderings of %d songs%s, %.1f hours of audio\n", (int) renderings.size(), (int) songs.size(), options->tuning ? " (the tuning part: moved up a fourth)" : "", audioSeconds / 3600.0);
    std::printf ("%-34s %8s %7s %9s %7s\n", "group", "seconds", "majmin", "sevenths", "seg");
    pooled.heldOut = false;
    pooled.print ("pooled");

    const std::pair<const char*, const std::map<juce::String, Tally>*> groups[] = { { "source ", &bySource }, { "degradation ", &byDegradation }, { "style ", &byStyle } };

    for (const auto& [kind, tallies] : groups)
        for (const auto& [group, tally] : *tallies)
            tally.print (kind + group);

    std::sort (worst.begin(), worst.end());
    std::printf ("worst renderings (majmin):");

    for (size_t i = 0; i < std::min ((size_t) 5, worst.size()); ++i)
        std::printf ("%s %s %.3f", i == 0 ? "" : ",", renderings[worst[i].second].name.toRawUTF8(), worst[i].first);

    std::printf ("\nanalysis alone: %.1f s for %.0f s of 48 kHz audio on one core, %.0f times faster than real time\n", analysisSeconds, audioSeconds, audioSeconds / analysisSeconds);

    if (options->bounces)
    {
        std::printf ("bounce with Listen on: %.1f s on one core, %.2f times the analysis alone; %.1f s for all on %d cores at once\n", oneCoreBounceSeconds, oneCoreBounceSeconds / analysisSeconds, parallelSeconds, juce::SystemStats::getNumCpus());
        std::printf ("determinism: %d of %d renderings differ between the two bounces (goal 0); %d differ from the analysis alone\n", bouncesDiffering.size(), (int) renderings.size(), differingFromAnalysis.size());

        for (const auto* names : { &bouncesDiffering, &differingFromAnalysis })
            if (! names->isEmpty())
                std::printf ("  %s: %s\n", names == &bouncesDiffering ? "between the bounces" : "from the analysis alone", names->joinIntoString (", ").toRawUTF8());
    }

    return 0;
}
