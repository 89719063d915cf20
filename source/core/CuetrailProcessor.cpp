#include "core/CuetrailProcessor.h"

CuetrailProcessor::CuetrailProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , markerHistory (notesLock, notes, [this]
                     { updateHostDisplay (ChangeDetails {}.withNonParameterStateChanged (true)); })
{
}

CuetrailProcessor::~CuetrailProcessor() = default;

const juce::String CuetrailProcessor::getName() const
{
    return "Cuetrail";
}

void CuetrailProcessor::prepareToPlay (double, int) {}

void CuetrailProcessor::releaseResources() {}

void CuetrailProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // The audio already holds the input and leaves unchanged: the only work here
    // is recording the transport. Ask the host before taking the lock, so the
    // lock covers nothing but the stores.
    auto* hostPlayHead = getPlayHead();

    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    const juce::ScopedLock lock (transportLock);

    if (const auto ppq = position->getPpqPosition())
        transport.ppqPosition = *ppq;

    if (const auto bpm = position->getBpm())
        transport.bpm = *bpm;

    transport.isPlaying = position->getIsPlaying();

    if (const auto signature = position->getTimeSignature())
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
    const juce::ScopedLock lock (notesLock);
    notes.push_back ({ beat, text, chord });
}

void CuetrailProcessor::removeNote (int index)
{
    const juce::ScopedLock lock (notesLock);

    if (isValidIndex (index))
        notes.erase (notes.begin() + index);
}

void CuetrailProcessor::setNoteBeat (int index, double beat)
{
    const juce::ScopedLock lock (notesLock);

    // Written so that NaN, failing the comparison, also lands on 0.
    if (isValidIndex (index))
        notes[(size_t) index].beat = beat > 0.0 ? beat : 0.0;
}

void CuetrailProcessor::setNoteText (int index, const juce::String& text)
{
    const juce::ScopedLock lock (notesLock);

    if (isValidIndex (index))
        notes[(size_t) index].text = text;
}

std::vector<Note> CuetrailProcessor::copyNotes() const
{
    const juce::ScopedLock lock (notesLock);
    return notes;
}

TransportSnapshot CuetrailProcessor::copyTransport() const
{
    const juce::ScopedLock lock (transportLock);
    return transport;
}

bool CuetrailProcessor::isValidIndex (int index) const
{
    return index >= 0 && (size_t) index < notes.size();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new CuetrailProcessor();
}
