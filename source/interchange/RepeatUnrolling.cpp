#include "interchange/RepeatUnrolling.h"

namespace
{
class Unrolling
{
public:
    Unrolling (const std::vector<MeasureRepeats>& scoreMeasures, size_t maxPlayed)
        : measures (scoreMeasures)
        , limit (maxPlayed)
    {
    }

    std::vector<int> play()
    {
        for (auto i = 0; i < count() && order.size() < limit;)
            i = playFrom (i);

        return order;
    }

private:
    int count() const { return (int) measures.size(); }

    /** Plays the measure if this pass plays it; gives the next to look at. */
    int playFrom (int i)
    {
        const auto& measure = measures[(size_t) i];

        if (measure.forwardRepeat && i != sectionStart && ! jumped)
        {
            sectionStart = i;
            pass = 1;
        }

        if (! isPlayedNow (i))
            return i + 1;

        order.push_back (i);

        if (jumped && measure.fine)
            return count();

        if (jumped && measure.hasToCoda)
            if (const auto coda = findMark (&MeasureRepeats::codas, measure.toCoda, i + 1); coda >= 0)
                return coda;

        if (! jumped && takesRepeatBack (i))
        {
            ++pass;
            return sectionStart;
        }

        if (measure.backwardRepeatTimes > 0 || (measure.endsEnding && ! measure.endingNumbers.isEmpty()))
        {
            sectionStart = i + 1;
            pass = 1;
        }

        if (! jumped && measure.daCapo)
            return jumpTo (0);

        if (! jumped && measure.hasDalSegno)
            return jumpTo (juce::jmax (0, findMark (&MeasureRepeats::segnos, measure.dalSegno, 0)));

        return i + 1;
    }

    int jumpTo (int measure)
    {
        jumped = true;
        return measure;
    }

    bool isPlayedNow (int i) const
    {
        const auto& endings = measures[(size_t) i].endingNumbers;

        if (endings.isEmpty())
            return true;

        // After a jump an ending that leads back into its repeat is passed over.
        return jumped ? ! endingLeadsBack (i) : endings.contains (pass);
    }

    /** Whether the ending that the measure lies in ends with a backward repeat. */
    bool endingLeadsBack (int i) const
    {
        for (auto j = i; j < count(); ++j)
        {
            if (measures[(size_t) j].backwardRepeatTimes > 0)
                return true;

            if (measures[(size_t) j].endsEnding)
                return false;
        }

        return false;
    }

    bool takesRepeatBack (int i) const
    {
        const auto& measure = measures[(size_t) i];

        if (measure.backwardRepeatTimes == 0)
            return false;

        if (measure.endingNumbers.isEmpty())
            return pass < measure.backwardRepeatTimes;

        // Within an ending: back while this ending or a later one of the
        // section waits for the next pass.
        for (auto j = i; j < count() && (j == i || ! measures[(size_t) j].forwardRepeat); ++j)
            if (measures[(size_t) j].endingNumbers.contains (pass + 1))
                return true;

        return false;
    }

    /** The first measure from the one given whose marks hold the name, or
        with any such mark where none holds it; -1 where there is none. */
    int findMark (juce::StringArray MeasureRepeats::*marks, const juce::String& name, int from) const
    {
        for (auto j = from; j < count(); ++j)
            if ((measures[(size_t) j].*marks).contains (name))
                return j;

        for (auto j = from; j < count(); ++j)
            if (! (measures[(size_t) j].*marks).isEmpty())
                return j;

        return -1;
    }

    const std::vector<MeasureRepeats>& measures;
    const size_t limit;
    std::vector<int> order;
    int sectionStart = 0;
    int pass = 1;
    bool jumped = false;
};
} // namespace

std::vector<int> playedMeasureOrder (const std::vector<MeasureRepeats>& measures, size_t maxPlayed)
{
    return Unrolling (measures, maxPlayed).play();
}
