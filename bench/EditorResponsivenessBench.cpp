// Every message-thread operation of the editor, one at a time, on a lane of
// 10,000 or 100,000 markers of each kind, against the budget of one frame at
// 60 Hz (16 ms). Each figure is the operation itself and the paint of the
// whole window that shows its result, timed on an editor that has just been
// opened, so that it starts without any measured text. Run under a display
// (xvfb-run) like the tests: the keys need a window with the keyboard focus.

#include "MarkerSong.h"
#include "support/EditorAccess.h"
#include "support/MouseEvents.h"
#include "support/ScopedXErrorsIgnored.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace
{
using MarkerSong::chordPlace;
using MarkerSong::notePlace;
constexpr float chipY = 46.0f;
constexpr float laneY = 70.0f;
constexpr int iterationsPerRun = 10;

MarkerSong::Shelf songs;

CuetrailProcessor& songWith (int markersOfEachKind)
{
    return songs.with (markersOfEachKind);
}

/** A window just opened on the song, its first tick done: the view in the
    middle of the song with the playhead in it, stopped unless asked. */
struct OpenedEditor
{
    OpenedEditor (CuetrailProcessor& song, int markersOfEachKind, bool playing)
        : processor (song)
    {
        const auto middle = (double) (markersOfEachKind / 2);

        {
            const juce::ScopedLock lock (processor.transportLock);
            processor.transport = { middle + 6.0, 120.0, 4, 4, playing };
        }

        access.followPlayhead() = playing;
        access.viewStartBeat() = middle;
        access.tick();
    }

    void paint()
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }

    juce::MouseEvent eventAt (float x, float y, int clicks = 1)
    {
        const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
        return mouseEventOn (editor, { x, y }, leftButton, { { x, y }, juce::Time::getCurrentTime(), clicks }, false);
    }

    void wheel (float deltaY, juce::ModifierKeys mods)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        editor.mouseWheelMove (mouseEventOn (editor, { 450.0f, laneY }, mods), details);
    }

    CuetrailProcessor& processor;
    CuetrailEditor editor { processor };
    EditorAccess access { editor };
    juce::Image image { juce::Image::ARGB, 900, 400, true, juce::SoftwareImageType() };
};

using Step = std::function<void (OpenedEditor&)>;

/** Times `operation` and the paint after it on a newly opened editor, after
    `prepare` has brought that editor into the state the operation starts from. */
void timeOperation (benchmark::State& state, bool playing, const Step& prepare, const Step& operation)
{
    const auto markersOfEachKind = (int) state.range (0);
    auto& song = songWith (markersOfEachKind);

    for (auto _ : state)
    {
        OpenedEditor opened (song, markersOfEachKind, playing);
        prepare (opened);

        const auto start = std::chrono::steady_clock::now();
        operation (opened);
        opened.paint();
        const auto end = std::chrono::steady_clock::now();

        state.SetIterationTime (std::chrono::duration<double> (end - start).count());
        benchmark::DoNotOptimize (opened.image.getPixelAt (450, 60));
    }
}

void nothing (OpenedEditor&) {}

void paintOnce (OpenedEditor& opened)
{
    opened.paint();
}

Step inMode (bool chords, Step then = nothing)
{
    return [chords, then] (OpenedEditor& opened)
    {
        opened.access.chordMode() = chords;
        then (opened);
    };
}

/** A point on the marker of the current kind ten beats into the view. */
juce::Point<float> onMarker (OpenedEditor& opened)
{
    const auto chords = opened.access.chordMode();
    const auto beat = opened.access.viewStartBeat() + 10.0 + (chords ? chordPlace : notePlace);
    return { (float) opened.editor.beatToX (beat) + 5.0f, chords ? laneY : chipY };
}

void pressOnMarker (OpenedEditor& opened)
{
    const auto point = onMarker (opened);
    opened.editor.mouseDown (opened.eventAt (point.x, point.y));
}

void doubleClickOnMarker (OpenedEditor& opened)
{
    const auto point = onMarker (opened);
    auto& editor = opened.editor;

    editor.mouseDown (opened.eventAt (point.x, point.y));
    editor.mouseUp (opened.eventAt (point.x, point.y));
    editor.mouseDown (opened.eventAt (point.x, point.y, 2));
    editor.mouseUp (opened.eventAt (point.x, point.y, 2));
    editor.mouseDoubleClick (opened.eventAt (point.x, point.y, 2));
}

void dragByOneBeat (OpenedEditor& opened)
{
    const auto point = onMarker (opened);
    opened.editor.mouseDrag (opened.eventAt (point.x + 40.0f, point.y));
}

//==============================================================================
void Tick (benchmark::State& state)
{
    timeOperation (state, true, nothing, [] (OpenedEditor& opened)
                   { opened.access.tick(); });
}

void Paint (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords), nothing);
}

void Press (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords), pressOnMarker);
}

void PressEmptyLane (benchmark::State& state)
{
    // Below the note chips: every note is looked at and none is hit. (Chord
    // boxes fill the band's height, and here they overlap along the lane.)
    timeOperation (state, false, nothing, [] (OpenedEditor& opened)
                   { opened.editor.mouseDown (opened.eventAt (450.0f, laneY)); });
}

void DoubleClick (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords), doubleClickOnMarker);
}

void WheelZoomOut (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords), [] (OpenedEditor& opened)
                   { opened.wheel (-1.0f, juce::ModifierKeys::ctrlModifier); });
}

void WheelPan (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords), [] (OpenedEditor& opened)
                   { opened.wheel (-1.0f, {}); });
}

void DragEvent (benchmark::State& state, bool chords)
{
    timeOperation (state, false, inMode (chords, pressOnMarker), dragByOneBeat);
}

void SwitchToChords (benchmark::State& state)
{
    timeOperation (state, false, paintOnce, [] (OpenedEditor& opened)
                   { opened.access.chordsButton().onClick(); });
}

void ResizeChords (benchmark::State& state)
{
    // One step of a live resize: every height has a chord font of its own.
    timeOperation (state, false, inMode (true, paintOnce), [] (OpenedEditor& opened)
                   { opened.editor.setSize (900, 141); });
}

//==============================================================================
// The keys act on the lane while it has the keyboard focus, which takes a
// window on the screen. There the framework has made the list's
// accessibility handler, as it does in a host, whether or not a client reads it.

const juce::KeyPress rightKey (juce::KeyPress::rightKey);
const juce::KeyPress moveKey (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0);
const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);

/** The window focused on the screen, the first marker in view selected. */
Step selectedOnScreen (bool chords)
{
    return inMode (chords, [] (OpenedEditor& opened)
                   {
                       auto& editor = opened.editor;
                       editor.addToDesktop (0);
                       editor.setVisible (true);

                       if (auto* peer = editor.getPeer())
                           peer->grabFocus();

                       editor.grabKeyboardFocus();
                       editor.keyPressed (rightKey);
                       paintOnce (opened); });
}

Step pressing (const juce::KeyPress& key)
{
    return [key] (OpenedEditor& opened)
    {
        if (! opened.editor.keyPressed (key))
            throw std::runtime_error ("the lane did not take the key: it has no keyboard focus");
    };
}

void KeySelectNext (benchmark::State& state, bool chords)
{
    timeOperation (state, false, selectedOnScreen (chords), pressing (rightKey));
}

void KeyMove (benchmark::State& state, bool chords)
{
    timeOperation (state, false, selectedOnScreen (chords), pressing (moveKey));
}

void KeyDelete (benchmark::State& state, bool chords)
{
    timeOperation (state, false, selectedOnScreen (chords), pressing (deleteKey));
}

void AccessibilityTree (benchmark::State& state, bool chords)
{
    // What a screen reader asks for when the list changes: every child and its title.
    timeOperation (state, false, selectedOnScreen (chords), [] (OpenedEditor& opened)
                   {
                       auto* list = opened.editor.getAccessibilityHandler();

                       if (list == nullptr)
                           throw std::runtime_error ("the editor has no accessibility handler");

                       for (auto* child : list->getChildren())
                           benchmark::DoNotOptimize (child->getTitle()); });
}

void registerFigure (const std::string& name, const std::function<void (benchmark::State&)>& figure)
{
    benchmark::RegisterBenchmark (name.c_str(), [figure] (benchmark::State& state)
                                  { figure (state); })
        ->Arg (10000)
        ->Arg (100000)
        ->Iterations (iterationsPerRun)
        ->UseManualTime()
        ->Unit (benchmark::kMillisecond);
}

void registerFigures()
{
    registerFigure ("EditorTick", Tick);
    registerFigure ("EditorSwitchToChords", SwitchToChords);
    registerFigure ("EditorResizeChords", ResizeChords);
    registerFigure ("EditorPressEmptyLaneNotes", PressEmptyLane);

    for (const auto chords : { false, true })
    {
        const std::string mode = chords ? "Chords" : "Notes";
        const auto inThisMode = [chords] (void (*figure) (benchmark::State&, bool))
        {
            return [figure, chords] (benchmark::State& state)
            { figure (state, chords); };
        };

        registerFigure ("EditorPaint" + mode, inThisMode (Paint));
        registerFigure ("EditorPress" + mode, inThisMode (Press));
        registerFigure ("EditorDoubleClick" + mode, inThisMode (DoubleClick));
        registerFigure ("EditorWheelZoomOut" + mode, inThisMode (WheelZoomOut));
        registerFigure ("EditorWheelPan" + mode, inThisMode (WheelPan));
        registerFigure ("EditorDragEvent" + mode, inThisMode (DragEvent));
        registerFigure ("EditorKeySelectNext" + mode, inThisMode (KeySelectNext));
        registerFigure ("EditorKeyMove" + mode, inThisMode (KeyMove));
        registerFigure ("EditorKeyDelete" + mode, inThisMode (KeyDelete));
        registerFigure ("EditorAccessibilityTree" + mode, inThisMode (AccessibilityTree));
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const ScopedXErrorsIgnored xErrors;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    registerFigures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    songs.clear();
    return 0;
}
