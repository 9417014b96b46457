/*
 * Checks the editor's controls against the processor's parameters through the EditorFixture.
 * expectedControls names the one control that must show each parameter id. allValueControls
 * collects every slider and combo box actually in the editor, and the two snapshot helpers record
 * shown values and normalised parameter values. With these, each test changes one side and checks
 * that the other follows and nothing else moves. Further tests cover which controls are visible or
 * enabled per operator and play mode, knob clicks, the order of children, and the art each knob is
 * drawn with, compared by rendering twin sliders.
 */
#include "EditorTestSupport.h"

#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using korvan::test::EditorFixture;
using korvan::test::pumpMessages;

namespace
{
// The control that must show each parameter, by where the editor keeps it.
std::map<juce::String, juce::Component*> expectedControls (KorvanAudioProcessorEditor& e)
{
    namespace id = ParameterIds;
    std::map<juce::String, juce::Component*> controls;

    // Pairs with destination below source: 1 + 2 + 3 + 4 + 5 = 15 knobs. k counts them in this
    // order, so mod(2,1) is knob 0, mod(3,1) is 1, mod(3,2) is 2, and mod(6,5) is 14.
    for (int s = 2, k = 0; s <= 6; ++s)
        for (int d = 1; d < s; ++d, ++k)
            controls[id::mod (s, d)] = &e.modKnobs[(size_t) k];

    // A slot's position in this list is its column in stripSliders.
    const char* slots[] = { id::ratio, id::fine, id::gain, id::vel, id::attack, id::decay, id::sustain, id::release };
    for (int o = 0; o < 6; ++o)
    {
        controls[id::op (o + 1, id::level)] = &e.levelKnobs[(size_t) o];
        controls[id::op (o + 1, id::shape)] = &e.shapeBoxes[(size_t) o];
        // Operator 6 (o == 5) has no slot 3, the velocity slot, which gives 47 strip entries. With
        // 15 matrix, 6 level, 6 shape and 9 single controls, the map holds 83 entries.
        for (int s = 0; s < 8; ++s)
            if (! (o == 5 && s == 3))
                controls[id::op (o + 1, slots[s])] = &e.stripSliders[(size_t) o][(size_t) s];
    }

    controls[id::feedback] = &e.feedbackKnob;
    controls[id::mode] = &e.modeBox;
    controls[id::glide] = &e.glideKnob;
    controls[id::drift] = &e.driftKnob;
    controls[id::chorusType] = &e.chorusTypeBox;
    controls[id::chorusMix] = &e.chorusMixKnob;
    controls[id::reverbMix] = &e.reverbMixKnob;
    controls[id::reverbSize] = &e.reverbSizeKnob;
    controls[id::masterOut] = &e.masterKnob;
    return controls;
}

// What a control shows, as a number: a slider's value, a combo box's item index.
double shownValue (juce::Component* c)
{
    // A combo box's index is 0-based and -1 with nothing selected. Anything else gives NaN.
    if (auto* slider = dynamic_cast<juce::Slider*> (c))
        return slider->getValue();
    if (auto* box = dynamic_cast<juce::ComboBox*> (c))
        return box->getSelectedItemIndex();
    return std::nan ("");
}

// Every slider and combo box of the editor, shown or hidden, except the preset bar's box, which
// shows the preset and no parameter.
std::vector<juce::Component*> allValueControls (juce::Component& root)
{
    std::vector<juce::Component*> found;
    for (auto* child : root.getChildren())
    {
        // The preset panel's whole subtree is skipped.
        if (dynamic_cast<tarn::PresetPanel*> (child) != nullptr)
            continue;
        // A slider or combo box ends the descent, so components inside a control, such as a
        // slider's text box, are never counted.
        if (dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            found.push_back (child);
        else
            for (auto* c : allValueControls (*child))
                found.push_back (c);
    }
    return found;
}

std::map<juce::Component*, double> snapshot (const std::vector<juce::Component*>& controls)
{
    std::map<juce::Component*, double> values;
    for (auto* c : controls)
        values[c] = shownValue (c);
    return values;
}

std::map<juce::String, float> parameterSnapshot (KorvanAudioProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
            values[ranged->getParameterID()] = ranged->getValue();
    return values;
}

// A legal normalised value of the parameter away from the given one.
float otherNormalisedValue (juce::RangedAudioParameter& p, float away, float fraction)
{
    const auto& range = p.getNormalisableRange();
    // Maps the fraction into the real range, snaps it to a legal value and normalises it back, so
    // steps and choices are honoured. If the result lies within 1e-4 of `away`, the mirrored
    // fraction is tried instead, for example 0.63 for 0.37.
    auto v = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (fraction)));
    if (std::abs (v - away) < 1.0e-4f)
        v = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (1.0f - fraction)));
    return v;
}

void expectShows (juce::Component* control, juce::RangedAudioParameter& p)
{
    // Compared in real units. A combo box's item index must equal the rounded value, so choice n
    // sits at index n.
    const auto value = p.convertFrom0to1 (p.getValue());
    if (auto* box = dynamic_cast<juce::ComboBox*> (control))
        EXPECT_EQ (box->getSelectedItemIndex(), juce::roundToInt (value));
    else
        EXPECT_NEAR (shownValue (control), value, 1.0e-6 * std::max (1.0, (double) std::abs (value)));
}
} // namespace

TEST (EditorControls, EveryParameterHasExactlyOneControlBoundBothWays)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& processor = *f.processor;

    const auto controls = expectedControls (editor);
    const auto everyControl = allValueControls (editor);

    // Three counts must agree. The last catches a slider or box in the editor that no parameter is
    // bound to.
    ASSERT_EQ (processor.getParameters().size(), ParameterIds::numParameters);
    ASSERT_EQ (controls.size(), (size_t) ParameterIds::numParameters);
    EXPECT_EQ (everyControl.size(), (size_t) ParameterIds::numParameters) << "no control without a parameter";

    std::set<juce::Component*> distinct;
    for (const auto& [id, control] : controls)
        distinct.insert (control);
    // Equal counts mean no control is named for two ids.
    EXPECT_EQ (distinct.size(), controls.size());

    for (auto* param : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (param);
        const auto id = p.getParameterID();
        SCOPED_TRACE (id);
        ASSERT_EQ (controls.count (id), 1u);
        auto* control = controls.at (id);

        // Each control must sit directly in the editor, not inside another component.
        EXPECT_EQ (control->getParentComponent(), &editor);
        expectShows (control, p);

        // Parameter to control: this control follows, and no other moves.
        const auto before = snapshot (everyControl);
        // Checked at once, with no message pumping, so the control must follow on this thread
        // synchronously.
        p.setValueNotifyingHost (otherNormalisedValue (p, p.getValue(), 0.37f));
        expectShows (control, p);
        for (const auto& [c, v] : snapshot (everyControl))
        {
            if (c != control)
            {
                EXPECT_EQ (v, before.at (c)) << "another control moved with " << id;
            }
        }
        // Fails if the new value shows no visible change, which would make the checks above prove
        // nothing.
        EXPECT_NE (shownValue (control), before.at (control));

        // Control to parameter: this parameter follows, and no other moves.
        const auto parametersBefore = parameterSnapshot (processor);
        const auto target = otherNormalisedValue (p, p.getValue(), 0.81f);
        // A combo box is driven by item index and a slider by real value. Synchronous notification
        // lets the attachment write the parameter before the check.
        if (auto* box = dynamic_cast<juce::ComboBox*> (control))
            box->setSelectedItemIndex (juce::roundToInt (p.convertFrom0to1 (target)), juce::sendNotificationSync);
        else
            dynamic_cast<juce::Slider*> (control)->setValue (p.convertFrom0to1 (target), juce::sendNotificationSync);

        // The parameter must land on the chosen legal value within 1e-5, normalised.
        EXPECT_NEAR (p.getValue(), target, 1.0e-5f);
        for (const auto& [otherId, v] : parameterSnapshot (processor))
        {
            if (otherId != id)
            {
                EXPECT_EQ (v, parametersBefore.at (otherId)) << otherId << " moved with " << id;
            }
        }
    }
}

TEST (EditorControls, APresetLoadMovesEveryControl)
{
    EditorFixture f;
    const auto controls = expectedControls (*f.editor);

    // Each parameter gets its own legal value, away from where it stands now.
    std::map<juce::String, float> loaded;
    int k = 0;
    for (auto* param : f.processor->getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (param);
        // The fraction spreads ids over 0.1 to 0.9 by (k * 37) mod 83. For k = 3, 111 mod 83 is
        // 28, giving 0.1 + 0.8 * 28 / 83, about 0.37.
        const auto fraction = 0.1f + 0.8f * (float) ((k++ * 37) % 83) / 83.0f;
        loaded[p.getParameterID()] = p.convertFrom0to1 (otherNormalisedValue (p, p.getValue(), fraction));
    }

    // Sets each parameter entry's "value" to its planned real value. at throws for any id that was
    // not planned.
    f.loadState ([&] (juce::ValueTree& param, const juce::String& id)
                 { param.setProperty ("value", loaded.at (id), nullptr); });

    for (const auto& [id, control] : controls)
    {
        SCOPED_TRACE (id);
        auto& p = f.parameter (id);
        // Relative tolerance of 1e-4 in real units, at least 1e-4 absolute.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), loaded.at (id), 1.0e-4f * std::max (1.0f, std::abs (loaded.at (id))));
        expectShows (control, p);
    }
}

TEST (EditorControls, OperatorSixHasNoVelocityControl)
{
    EditorFixture f;
    auto& editor = *f.editor;

    // No parameter exists for the velocity of operator 6.
    EXPECT_EQ (f.processor->apvts.getParameter ("op_6_vel"), nullptr);

    // The unused slot of strip 6 is never added to the editor and has no attachment.
    auto& unused = editor.stripSliders[5][KorvanAudioProcessorEditor::velSlot];
    EXPECT_EQ (unused.getParentComponent(), nullptr);
    EXPECT_EQ (editor.stripAttachments[5][KorvanAudioProcessorEditor::velSlot], nullptr);

    for (int op = 0; op < 6; ++op)
    {
        editor.operatorButtons[(size_t) op].triggerClick();
        // Lets the selection's asynchronous updates run before visibility is read.
        pumpMessages();
        EXPECT_FALSE (unused.isVisible()) << "operator " << op + 1;
    }
}

TEST (EditorControls, GlideIsEnabledExactlyInMonophonicPlay)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& glide = editor.glideKnob;
    auto& mode = editor.modeBox;

    // A new sound starts in Polyphonic, mode value 0.
    ASSERT_EQ (f.value ("mode"), 0.0f);
    EXPECT_FALSE (glide.isEnabled()) << "a new sound plays polyphonically";

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool glideEnabled;
    };

    const Step steps[] = {
        { "the user chooses Monophonic", [&]
          { mode.setSelectedId (2, juce::sendNotificationSync); },
          true },
        { "the user chooses Polyphonic", [&]
          { mode.setSelectedId (1, juce::sendNotificationSync); },
          false },
        { "the host sets Mono", [&]
          { f.setParameter ("mode", 1.0f); },
          true },
        { "the host sets Poly", [&]
          { f.setParameter ("mode", 0.0f); },
          false },
        { "a factory preset in Mono", [&]
          { f.processor->presetManager.loadPreset ("Aggression"); },
          true },
        { "a factory preset in Poly", [&]
          { f.processor->presetManager.loadPreset ("Initial_Preset"); },
          false },
        { "a state in Mono", [&]
          { f.loadState ([] (juce::ValueTree& p, const juce::String& id)
                         { if (id == "mode") p.setProperty ("value", 1.0f, nullptr); }); },
          true },
        { "a state in Poly", [&]
          { f.loadState ([] (juce::ValueTree& p, const juce::String& id)
                         { if (id == "mode") p.setProperty ("value", 0.0f, nullptr); }); },
          false },
        { "no selection at all", [&]
          { mode.setSelectedId (0, juce::sendNotificationSync); },
          true },
    };

    // Steps run in order, each starting from the state the one before left.
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (glide.isEnabled(), step.glideEnabled) << step.what;
        // The box shows Monophonic exactly when the parameter is 1.
        EXPECT_EQ (mode.getSelectedId() == 2, f.value ("mode") == 1.0f) << step.what;
    }

    // A new editor on a sound already in Mono starts with glide enabled.
    f.setParameter ("mode", 1.0f);
    // Reopening checks that glide's initial state comes from the parameter, not from a mode change
    // seen while the editor was open.
    f.deleteEditor();
    f.openEditor();
    EXPECT_TRUE (f.editor->glideKnob.isEnabled());
}

TEST (EditorControls, SelectingAnOperatorShowsItsStripLabelAndEnvelope)
{
    EditorFixture f;
    auto& editor = *f.editor;

    // Checks only the strip slots that exist. The feedback knob and the "Feedback" label belong to
    // operator 6 alone, index 5.
    const auto expectSelected = [&] (int op)
    {
        for (int o = 0; o < 6; ++o)
        {
            for (int s = 0; s < 8; ++s)
            {
                if (KorvanAudioProcessorEditor::stripSlotExists (o, s))
                {
                    EXPECT_EQ (editor.stripSliders[(size_t) o][(size_t) s].isVisible(), o == op) << "strip " << o + 1 << " slot " << s;
                }
            }
        }

        EXPECT_EQ (editor.feedbackKnob.isVisible(), op == 5);
        EXPECT_EQ (editor.velocityLabel.getText(), op == 5 ? "Feedback" : "Velocity sens.");
        EXPECT_EQ (editor.activeOperator, op);
        EXPECT_EQ (editor.adsrVisualizer.operatorNumber, op + 1);
    };

    SCOPED_TRACE ("a new editor");
    expectSelected (0);

    // Repeats 2 to re-select the operator already shown, and includes both ends, 0 and 5.
    for (int op : { 5, 2, 2, 0, 5, 1, 4, 3 })
    {
        SCOPED_TRACE (op + 1);
        editor.operatorButtons[(size_t) op].triggerClick();
        pumpMessages();
        expectSelected (op);

        // The toggle state never moves: only button 1 is on, whatever is selected.
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ (editor.operatorButtons[(size_t) b].getToggleState(), b == 0);
    }
}

TEST (EditorControls, TheEnvelopeDisplayListensToTheSelectedOperatorOnly)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& display = editor.adsrVisualizer;
    // Flushes updates queued at construction, so no update is pending at the start.
    pumpMessages();

    for (int op : { 3, 6, 1 })
    {
        SCOPED_TRACE (op);
        editor.operatorButtons[(size_t) op - 1].triggerClick();
        pumpMessages();
        ASSERT_FALSE (display.isUpdatePending());

        for (int other = 1; other <= 6; ++other)
        {
            for (const char* stage : { "attack", "decay", "sustain", "release" })
            {
                const auto id = ParameterIds::op (other, stage);
                auto& p = f.parameter (id);
                // Flips the value to 0.25 or 0.75, a change whichever side it stood on.
                p.setValueNotifyingHost (p.getValue() > 0.5f ? 0.25f : 0.75f);
                // Only the selected operator's four envelope stages may mark the display pending.
                // Pumping and cancelling clears it before the next change.
                EXPECT_EQ (display.isUpdatePending(), other == op) << id;
                pumpMessages (5);
                display.cancelPendingUpdate();
            }
        }
    }
}

TEST (EditorControls, KnobsWithoutTextShowNoValueAndStripSlidersAnEditableBox)
{
    EditorFixture f;
    auto& e = *f.editor;

    // Six single knobs, 15 matrix knobs and 6 level knobs: 27 rotary knobs with no text box.
    std::vector<juce::Slider*> plain { &e.glideKnob, &e.driftKnob, &e.chorusMixKnob, &e.reverbMixKnob, &e.reverbSizeKnob, &e.masterKnob };
    for (auto& k : e.modKnobs)
        plain.push_back (&k);
    for (auto& k : e.levelKnobs)
        plain.push_back (&k);

    for (auto* s : plain)
    {
        EXPECT_EQ (s->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (s->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    std::vector<juce::Slider*> boxed { &e.feedbackKnob };
    for (int o = 0; o < 6; ++o)
        for (int s = 0; s < 8; ++s)
            if (KorvanAudioProcessorEditor::stripSlotExists (o, s))
                boxed.push_back (&e.stripSliders[(size_t) o][(size_t) s]);

    // 48 is the 47 existing strip slots plus the feedback knob.
    ASSERT_EQ (boxed.size(), 48u);
    for (auto* s : boxed)
    {
        EXPECT_EQ (s->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (s->isTextBoxEditable());
    }
}

TEST (EditorControls, AClickWithoutDragSwitchesAKnobBetweenOffAndFull)
{
    EditorFixture f;
    auto& e = *f.editor;

    // A press and release at the same point and time, with no drag, sent straight to the slider's
    // mouse handlers.
    const auto click = [] (juce::Slider& knob)
    {
        const juce::Point<float> at (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        const auto event = [&] (juce::ModifierKeys mods)
        {
            // Both event and originator are the knob, and the position (5, 5) is in its local
            // coordinates.
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &knob, &knob, now, at, now, 1, false);
        };
        knob.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
        knob.mouseUp (event (juce::ModifierKeys::leftButtonModifier));
    };

    // Selecting operator 6 makes the feedback knob visible before it is clicked.
    e.operatorButtons[5].triggerClick();
    pumpMessages();

    const std::pair<juce::Slider*, const char*> knobs[] = {
        { &e.modKnobs[0], "mod_2_1" },
        { &e.modKnobs[14], "mod_6_5" },
        { &e.levelKnobs[3], "op_4_level" },
        { &e.feedbackKnob, "op_6_feedback" },
    };

    for (const auto& [knob, id] : knobs)
    {
        SCOPED_TRACE (id);
        // A click from 0 goes to full, and a second click goes back to 0.
        f.setParameter (id, 0.0f);
        click (*knob);
        EXPECT_EQ (f.value (id), 1.0f);
        click (*knob);
        EXPECT_EQ (f.value (id), 0.0f);

        // From a partial amount such as 0.3, a click switches off, not up to full.
        f.setParameter (id, 0.3f);
        click (*knob);
        EXPECT_EQ (f.value (id), 0.0f) << "any amount but exactly 0 switches off";
    }
}

TEST (EditorControls, ChildrenLieInTheirOrderFromTheKeyboardUpToTheUpdateBox)
{
    EditorFixture f;
    auto& e = *f.editor;

    std::vector<juce::Component*> expected { &e.keyboardComponent };
    for (auto& k : e.modKnobs)
        expected.push_back (&k);
    for (int i = 0; i < 6; ++i)
        for (juce::Component* c : { (juce::Component*) &e.levelKnobs[(size_t) i], (juce::Component*) &e.operatorButtons[(size_t) i], (juce::Component*) &e.shapeBoxes[(size_t) i] })
            expected.push_back (c);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &e.velocityLabel, &e.feedbackKnob, &e.modeBox, &e.glideKnob, &e.driftKnob, &e.chorusMixKnob, &e.reverbMixKnob, &e.reverbSizeKnob, &e.chorusTypeBox, &e.masterKnob, &e.masterLabel })
        expected.push_back (c);
    for (int o = 0; o < 6; ++o)
        for (int s = 0; s < 8; ++s)
            if (KorvanAudioProcessorEditor::stripSlotExists (o, s))
                expected.push_back (&e.stripSliders[(size_t) o][(size_t) s]);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &e.adsrVisualizer, &e.logoButton, &e.aboutBubble, &e.presetPanel, &e.randomizeButton, &e.updateChecker })
        expected.push_back (c);

    const auto& children = e.getChildren();
    // One child more than listed: the resize corner, checked to be the last.
    ASSERT_EQ (children.size(), (int) expected.size() + 1) << "and the resize corner";
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (children[(int) i], expected[i]) << "child " << i;

    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (children.getLast()), nullptr) << "the resize corner on top";
    EXPECT_FALSE (e.aboutBubble.isVisible());
    EXPECT_FALSE (e.updateChecker.isVisible());
    EXPECT_FALSE (e.masterLabel.isVisible()) << "laid out, and so hidden";
}

namespace
{
bool samePicture (const juce::Image& a, const juce::Image& b)
{
    // Different sizes differ; otherwise every pixel must match exactly.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// What a slider itself draws above its text box (the text box, a child, left out).
juce::Image pictureOf (juce::Slider& slider)
{
    const auto textBoxBelow = slider.getTextBoxPosition() == juce::Slider::TextBoxBelow;
    // The snapshot leaves children out and cuts the text box's height off the bottom, so only the
    // slider's own drawing remains.
    return slider.createComponentSnapshot (slider.getLocalBounds().withTrimmedBottom (textBoxBelow ? slider.getTextBoxHeight() : 0), false, 1.0f);
}

// A slider of the same size, position along its range and text box as the given one, drawn in a chosen look,
// style and knob type.
juce::Image twinPicture (juce::Slider& of, juce::LookAndFeel& look, juce::Slider::SliderStyle style, const juce::String& knobType = {})
{
    juce::Slider twin;
    twin.setLookAndFeel (&look);
    twin.setSliderStyle (style);
    twin.setTextBoxStyle (of.getTextBoxPosition(), false, of.getTextBoxWidth(), of.getTextBoxHeight());
    if (knobType.isNotEmpty())
        twin.getProperties().set (CustomLAF::Properties::knobType, knobType);
    // A 0 to 1 range holding the original's proportion puts the thumb or pointer at the same
    // place, whatever the original's range or skew.
    twin.setRange (0.0, 1.0);
    twin.setValue (of.valueToProportionOfLength (of.getValue()), juce::dontSendNotification);
    twin.setSize (of.getWidth(), of.getHeight());
    auto picture = pictureOf (twin);
    twin.setLookAndFeel (nullptr);
    return picture;
}
} // namespace

TEST (EditorControls, TheEnvelopeControlsAreUprightSlidersInTheEnvelopeLook)
{
    EditorFixture f;
    auto& e = *f.editor;
    AdsrLookAndFeel envelopeLook;
    CustomLAF mainLook;
    // The scale is taken from the editor's look, so twins are drawn at the same size as the real
    // controls.
    envelopeLook.scale = mainLook.scale = e.getCustomLookAndFeel().scale;

    for (int o = 0; o < 6; ++o)
    {
        for (const auto slot : { KorvanAudioProcessorEditor::attackSlot, KorvanAudioProcessorEditor::decaySlot, KorvanAudioProcessorEditor::sustainSlot, KorvanAudioProcessorEditor::releaseSlot })
        {
            SCOPED_TRACE ("operator " + juce::String (o + 1) + ", " + KorvanAudioProcessorEditor::stripSlotSuffix (slot));
            auto& slider = e.stripSliders[(size_t) o][(size_t) slot];
            // Each envelope slider is set 35% along its length before it is drawn.
            slider.setValue (slider.proportionOfLengthToValue (0.35), juce::sendNotificationSync);

            const auto shown = pictureOf (slider);
            const auto expected = twinPicture (slider, envelopeLook, juce::Slider::LinearVertical);
            // Both guards must pass for the final comparison to prove the look and the style, not
            // merely the size.
            ASSERT_FALSE (samePicture (expected, twinPicture (slider, mainLook, juce::Slider::LinearVertical))) << "the two looks draw alike";
            ASSERT_FALSE (samePicture (expected, twinPicture (slider, envelopeLook, juce::Slider::RotaryHorizontalVerticalDrag))) << "upright and round draw alike";
            EXPECT_TRUE (samePicture (shown, expected)) << "not drawn as an upright slider in the envelope look";
        }
    }
}

TEST (EditorControls, EveryKnobShowsTheArtOfItsKind)
{
    EditorFixture f;
    auto& e = *f.editor;
    CustomLAF look;
    look.scale = e.getCustomLookAndFeel().scale;

    struct Case
    {
        std::string what;
        juce::Slider& knob;
        juce::String kind; // empty: the plain knob
    };
    std::vector<Case> cases;
    for (size_t k = 0; k < e.modKnobs.size(); ++k)
        cases.push_back ({ "matrix knob " + std::to_string (k), e.modKnobs[k], CustomLAF::modKnob });
    for (size_t k = 0; k < e.levelKnobs.size(); ++k)
        cases.push_back ({ "level knob " + std::to_string (k + 1), e.levelKnobs[k], CustomLAF::carrierKnob });
    cases.push_back ({ "feedback", e.feedbackKnob, {} });
    cases.push_back ({ "glide", e.glideKnob, {} });
    cases.push_back ({ "master", e.masterKnob, {} });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // 60% along the length, a position where the kinds of knob art can differ.
        c.knob.setValue (c.knob.proportionOfLengthToValue (0.6), juce::sendNotificationSync);
        const auto style = juce::Slider::RotaryHorizontalVerticalDrag;
        // Three kinds, the empty one being the plain knob. The matching kind must equal the shown
        // knob, and every other kind must differ from the matching twin.
        const juce::String kinds[] { CustomLAF::modKnob, CustomLAF::carrierKnob, {} };

        for (const auto& other : kinds)
        {
            const auto picture = twinPicture (c.knob, look, style, other);
            if (other == c.kind)
                EXPECT_TRUE (samePicture (pictureOf (c.knob), picture)) << "not drawn with the " << (other.isEmpty() ? juce::String ("plain") : other) << " knob art";
            else
                ASSERT_FALSE (samePicture (twinPicture (c.knob, look, style, c.kind), picture)) << "two kinds of knob look alike";
        }
    }
}
