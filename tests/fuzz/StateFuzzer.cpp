#include "core/CuetrailProcessor.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

// Any bytes a host hands back as state: restoring them must never crash,
// even on the 1 MB stack of a Windows thread, on which hosts restore state;
// no restored text may hold a code point that UTF-8 cannot carry; and
// whatever was accepted must save and restore to the very same bytes again.

namespace
{
juce::MemoryBlock saveState (CuetrailProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

/** A thread with a 1 MB stack that runs one piece of work at a time for
    the caller, which waits: a thread started for every input would cost
    more than the input. */
class SmallStackThread final : private juce::Thread
{
public:
    SmallStackThread()
        : juce::Thread ("restore on a small stack", 1 << 20)
    {
        if (! startThread())
            std::abort();
    }

    ~SmallStackThread() override
    {
        signalThreadShouldExit();
        workReady.signal();
        stopThread (-1);
    }

    void runAndWait (std::function<void()> work)
    {
        pending = std::move (work);
        workReady.signal();
        workDone.wait();
    }

private:
    void run() override
    {
        for (;;)
        {
            workReady.wait();

            if (threadShouldExit())
                return;

            pending();
            workDone.signal();
        }
    }

    std::function<void()> pending;
    juce::WaitableEvent workReady, workDone;
};

void onSmallStack (std::function<void()> work)
{
    static SmallStackThread thread;
    thread.runAndWait (std::move (work));
}

bool holdsOnlyEncodableTexts (const std::vector<Note>& notes)
{
    for (const auto& note : notes)
        if (! isWellFormedUtf8 (note.text.toRawUTF8(), note.text.getNumBytesAsUTF8()))
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    CuetrailProcessor processor;
    processor.addNote (1.0, "kept unless replaced", false);
    onSmallStack ([&]
                  { processor.setStateInformation (data, (int) size); });

    if (! holdsOnlyEncodableTexts (processor.copyNotes()))
        std::abort();

    const auto first = saveState (processor);

    CuetrailProcessor reopened;
    reopened.setStateInformation (first.getData(), (int) first.getSize());
    const auto second = saveState (reopened);

    CuetrailProcessor reopenedAgain;
    reopenedAgain.setStateInformation (second.getData(), (int) second.getSize());

    // The first save may normalise what the input held (number forms,
    // escaping); a restore of that and a save give the very same bytes.
    if (second != first || saveState (reopenedAgain) != second)
        std::abort();

    return 0;
}
