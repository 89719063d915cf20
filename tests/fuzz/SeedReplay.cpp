#include <juce_core/juce_core.h>

#include <cstdint>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Feeds every file of the folders given to the fuzz target once, as libFuzzer
// does with a corpus. A target reports a failed check by aborting.
int main (int argc, char* argv[])
{
    auto replayed = 0;

    for (auto i = 1; i < argc; ++i)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (argv[i]), false, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;

            if (! entry.getFile().loadFileAsData (bytes))
            {
                std::cerr << "cannot read " << entry.getFile().getFullPathName() << '\n';
                return 1;
            }

            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++replayed;
        }
    }

    std::cout << "replayed " << replayed << " inputs\n";
    return replayed > 0 ? 0 : 1;
}
