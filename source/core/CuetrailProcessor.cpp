/*
 * Lets audio through unchanged while it records the host's transport, and forwards marker and
 * chord listening calls to the objects that do the work. On each block the audio thread writes the
 * host's position into a shared snapshot, then hands the same position and the audio to the
 * listening. Other threads read that snapshot through copyTransport, so both sides take
 * transportLock. Marker calls go straight to the store, which reports changes to the host through
 * the callback set in the constructor.
 */
#include "core/CuetrailProcessor.h"

// notesLock refers to a lock inside the store, so markers must stay declared before it in the
// class: members are initialised in declaration order.
CuetrailProcessor::CuetrailProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , markers ([this]
               { updateHostDisplay (ChangeDetails {}.withNonParameterStateChanged (true)); })
    , notesLock (markers.lock())
{
}

CuetrailProcessor::~CuetrailProcessor() = default;

const juce::String CuetrailProcessor::getName() const
{
    return "Cuetrail";
}

void CuetrailProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    listening.prepare (sampleRate, maximumExpectedSamplesPerBlock);
}

void CuetrailProcessor::releaseResources()
{
    listening.release();
}

void CuetrailProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&)
{
    // The audio already holds the input and leaves unchanged: the work here is
    // recording the transport and, while listening, handing the block on.
    // Ask the host before taking the lock, so the lock covers nothing but the
    // stores.
    auto* hostPlayHead = getPlayHead();

    // With no play head or no position the block is not listened to either, and the snapshot keeps
    // its last values.
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    recordTransport (*position);
    listening.hear (audio, *position, isNonRealtime());
}

void CuetrailProcessor::recordTransport (const juce::AudioPlayHead::PositionInfo& position)
{
    const juce::ScopedLock lock (transportLock);

    // A value the host leaves out keeps its previous one: after a block at 120 bpm, a position
    // without a tempo still leaves 120.
    if (const auto ppq = position.getPpqPosition())
        transport.ppqPosition = *ppq;

    if (const auto bpm = position.getBpm())
        transport.bpm = *bpm;

    transport.isPlaying = position.getIsPlaying();

    // Both halves change under the one lock, so going from 3/4 to 6/8 can never be read as 6/4.
    if (const auto signature = position.getTimeSignature())
    {
        transport.numerator = signature->numerator;
        transport.denominator = signature->denominator;
    }
}

double CuetrailProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool CuetrailProcessor::acceptsMidi() const
{
    return false;
}

bool CuetrailProcessor::producesMidi() const
{
    return false;
}

bool CuetrailProcessor::hasEditor() const
{
    return true;
}

int CuetrailProcessor::getNumPrograms()
{
    return 1;
}

int CuetrailProcessor::getCurrentProgram()
{
    return 0;
}

void CuetrailProcessor::setCurrentProgram (int) {}

const juce::String CuetrailProcessor::getProgramName (int)
{
    return {};
}

void CuetrailProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void CuetrailProcessor::addNote (double beat, const juce::String& text, bool chord)
{
    markers.append (beat, text, chord);
}

void CuetrailProcessor::removeNote (int index)
{
    markers.removeAt (index);
}

void CuetrailProcessor::setNoteBeat (int index, double beat)
{
    markers.setBeatAt (index, beat);
}

void CuetrailProcessor::setNoteText (int index, const juce::String& text)
{
    markers.setTextAt (index, text);
}

std::vector<Note> CuetrailProcessor::copyNotes() const
{
    return markers.copyNotes();
}

TransportSnapshot CuetrailProcessor::copyTransport() const
{
    const juce::ScopedLock lock (transportLock);
    // The copy is made before the lock is released, so its fields belong together.
    return transport;
}

void CuetrailProcessor::setChordListening (bool shouldListen)
{
    listening.setEnabled (shouldListen);
}

bool CuetrailProcessor::isChordListening() const
{
    return listening.isEnabled();
}

void CuetrailProcessor::flushChordListening()
{
    listening.flush();
}

std::optional<ChordListening::Heard> CuetrailProcessor::chordBeingHeard() const
{
    return listening.chordBeingHeard();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CuetrailProcessor();
}
