#pragma once

#include "core/MarkerStore.h"
#include "core/Note.h"
#include "core/TransportSnapshot.h"
#include "listening/ChordListening.h"
#include "listening/ChordMarkerWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The plug-in: passes audio through untouched, keeps the markers and
    records the host's transport for the editor.

    Threads: processBlock runs on the audio thread and only ever takes
    transportLock, for the stores of the snapshot; while listening it hands
    the block to a lock-free queue as well. The markers are touched by the
    message thread, by whichever thread the host saves or restores state on
    and by the listening thread, always through their store and under its
    lock. Nobody holds both locks at once.
*/
class CuetrailProcessor final : public juce::AudioProcessor
{
public:
    CuetrailProcessor();
    ~CuetrailProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    // The marker operations. Each takes the marker lock for its whole duration
    // and ignores an index that is out of range. The user's own changes go
    // through the store's commands instead, which name markers by identity.
    void addNote (double beat, const juce::String& text, bool chord);
    void removeNote (int index);
    void setNoteBeat (int index, double beat);
    void setNoteText (int index, const juce::String& text);

    /** Copies the whole marker list under the marker lock. */
    std::vector<Note> copyNotes() const;

    /** Copies the transport snapshot under transportLock. */
    TransportSnapshot copyTransport() const;

    //==============================================================================
    // Listening: the chords of the audio passing through become chord markers
    // on the host's bars while the song plays. Off when the plug-in loads, and
    // not part of the saved state.
    void setChordListening (bool);
    bool isChordListening() const;

    /** Returns once every block handed to processBlock so far is analysed and
        what it found is written. */
    void flushChordListening();

    /** The chord being heard that no marker holds yet, for the lane to show. */
    std::optional<ChordListening::Heard> chordBeingHeard() const;

    //==============================================================================
    juce::CriticalSection transportLock;
    TransportSnapshot transport;

    /** The markers, their identities and the user's history of changes,
        which outlives every editor window. Each change that the history
        records, undoes or redoes tells the host that the state changed. */
    MarkerStore markers;

    /** The store's marker lock. */
    juce::CriticalSection& notesLock;

private:
    void recordTransport (const juce::AudioPlayHead::PositionInfo&);

    ChordMarkerWriter chordWriter { markers };
    ChordListening listening { chordWriter };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuetrailProcessor)
};
