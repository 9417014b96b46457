/*
 * Checks that MatrixSlider turns a plain primary-button click into a toggle between 0 and 1,
 * leaves right clicks alone, and lets drags behave exactly like a stock rotary juce::Slider. The
 * helpers build synthetic mouse events and pass them straight to mouseDown, mouseDrag and mouseUp,
 * so no window or message loop is needed. Each case sets up a fresh 0..1 knob before its gesture.
 */
#include "ui/look/MatrixSlider.h"

#include <gtest/gtest.h>

namespace
{
// The slider is both the event component and the originator, and the down time equals the event
// time with a click count of 1. So the only thing that tells a click from a drag is the dragged
// flag.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition, juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &c,
                             &c,
                             now,
                             downPosition,
                             now,
                             1,
                             dragged);
}

// Press, optionally drag up by some pixels, release: what the slider gets from JUCE's mouse source.
void gesture (juce::Slider& slider, juce::ModifierKeys mods, float dragUp = 0.0f)
{
    const juce::Point<float> down (30.0f, 30.0f);
    // Screen y grows downward, so a positive dragUp moves the pointer up and a negative one moves
    // it down.
    const auto up = down - juce::Point<float> (0.0f, dragUp);
    const auto dragged = dragUp != 0.0f;

    slider.mouseDown (mouseEvent (slider, down, down, mods, false));
    if (dragged)
        slider.mouseDrag (mouseEvent (slider, up, down, mods, true));
    // JUCE's release carries the buttons that were down.
    slider.mouseUp (mouseEvent (slider, up, down, mods, dragged));
}

// Templated so the same setup serves MatrixSlider and the plain juce::Slider it is compared with.
// Setting the start value without notification keeps setup out of any listener's log.
template <typename SliderType>
void setUpKnob (SliderType& slider, double value)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setSize (60, 60);
    slider.setValue (value, juce::dontSendNotification);
}

struct EventLog : juce::Slider::Listener
{
    juce::StringArray events;

    // juce::String prints 1.0 as "1", which is the text the listener test expects.
    void sliderValueChanged (juce::Slider* s) override { events.add ("value " + juce::String (s->getValue())); }
    void sliderDragStarted (juce::Slider*) override { events.add ("drag started"); }
    void sliderDragEnded (juce::Slider*) override { events.add ("drag ended"); }
};
} // namespace

TEST (MatrixSlider, ClickTogglesBetweenOffAndFull)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
    const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    struct Case
    {
        const char* what;
        double start;
        juce::ModifierKeys mods;
        double expected;
    };

    // Each case gives the start value, the buttons held and the value expected after one click
    // without a drag. With the left button, only an exact 0 goes to full.
    const Case cases[] = {
        { "off to full", 0.0, left, 1.0 },
        { "full to off", 1.0, left, 0.0 },
        { "any other amount to off", 0.35, left, 0.0 },
        { "a hair above off to off", 1.0e-9, left, 0.0 },
        { "right click leaves off", 0.0, right, 0.0 },
        { "right click leaves full", 1.0, right, 1.0 },
        { "right click leaves an amount", 0.35, right, 0.35 },
        // Control-click is a popup-menu click only where the platform says so (macOS).
        { "control-click", 0.0, ctrlLeft, ctrlLeft.isPopupMenu() ? 0.0 : 1.0 },
    };

    // A new slider per case keeps one case's toggle from leaking into the next.
    for (const auto& c : cases)
    {
        MatrixSlider slider;
        setUpKnob (slider, c.start);
        gesture (slider, c.mods);
        EXPECT_EQ (slider.getValue(), c.expected) << c.what;
    }

    // Two clicks come back to where they started.
    MatrixSlider slider;
    setUpKnob (slider, 0.0);
    gesture (slider, left);
    gesture (slider, left);
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST (MatrixSlider, DragTurnsLikeJucesRotaryAndDoesNotToggle)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    // Each start value and drag distance is applied both to MatrixSlider and to a plain
    // juce::Slider. Equal results show the drag path is untouched and that the release after a
    // drag does not toggle. The 1000-pixel drag overshoots the range, so the comparison also
    // covers the clamped top end.
    for (double start : { 0.0, 0.35, 1.0 })
    {
        for (float dragUp : { 40.0f, -40.0f, 1000.0f })
        {
            MatrixSlider knob;
            juce::Slider plain;
            setUpKnob (knob, start);
            setUpKnob (plain, start);

            gesture (knob, left, dragUp);
            gesture (plain, left, dragUp);

            EXPECT_EQ (knob.getValue(), plain.getValue()) << start << " dragged up " << dragUp;
        }
    }

    // A drag up from 0 lands above 0 and stays there on release.
    MatrixSlider knob;
    setUpKnob (knob, 0.0);
    gesture (knob, left, 50.0f);
    // Strictly between 0 and 1: a toggle on release would have jumped to 1.
    EXPECT_GT (knob.getValue(), 0.0);
    EXPECT_LT (knob.getValue(), 1.0);
}

TEST (MatrixSlider, ListenersHearTheToggleBeforeTheGestureEnds)
{
    MatrixSlider slider;
    setUpKnob (slider, 0.0);
    EventLog log;
    slider.addListener (&log);

    // A click from 0 should report the change to 1 between the drag-start and drag-end
    // notifications.
    gesture (slider, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    // Synchronous: heard inside the release, before the slider's own release handling.
    EXPECT_EQ (log.events.joinIntoString (", "), "drag started, value 1, drag ended");
    slider.removeListener (&log);
}
