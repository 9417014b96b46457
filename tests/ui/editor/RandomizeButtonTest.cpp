/*
 * Checks the dice button. In a real window, each click, from whichever operator is selected, must
 * produce a new parameter set, mark the preset as modified, and return the view to operator one.
 * Separately, compactModMatrixToLeft must move a lone sounding operator into the first slot.
 * Sounds are compared as ParameterSnapshot values taken from the processor.
 */
#include "EditorTestSupport.h"
#include "ParameterSnapshot.h"

#include <gtest/gtest.h>

using namespace korvan::test;
namespace id = ParameterIds;

namespace
{
// A left click as the window system delivers it: pressed and released over the centre of a
// component in the editor's own window.
void clickInWindow (KorvanAudioProcessorEditor& editor, juce::Component& target)
{
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    // The target's centre is converted into the editor's coordinates, which match its peer's
    // because the editor itself is on the desktop.
    const auto centre = editor.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const auto pressure = juce::MouseInputSource::defaultPressure;
    const auto orientation = juce::MouseInputSource::defaultOrientation;

    // A move with no button down comes first, then a press 1 ms later and a release at 60 ms, all
    // through the peer, so JUCE hit-tests them as real input.
    peer->handleMouseEvent (mouse, centre, juce::ModifierKeys(), pressure, orientation, now);
    peer->handleMouseEvent (mouse, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), pressure, orientation, now + 1);
    peer->handleMouseEvent (mouse, centre, juce::ModifierKeys(), pressure, orientation, now + 60);
    pumpMessages();
}
} // namespace

TEST (RandomizeButtonInWindow, ClickingTheDiceMakesANewSoundAndSelectsOperatorOne)
{
    EditorFixture f;
    auto& editor = *f.editor;
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.isShowing() && editor.randomizeButton.isShowing(); }));

    // sounds keeps every result, so each new one can be compared with the one before it.
    std::vector<ParameterSnapshot> sounds { snapshotOf (*f.processor) };

    // From every operator, including the sixth whose strip shows feedback instead of velocity.
    for (int selected = 0; selected < KorvanAudioProcessorEditor::numOperators; ++selected)
    {
        SCOPED_TRACE ("operator " + std::to_string (selected + 1) + " selected before");
        clickInWindow (editor, editor.operatorButtons[(size_t) selected]);
        ASSERT_EQ (editor.activeOperator, selected);

        // The flag is cleared so that the wait below sees only what this click sets.
        f.processor->resetRequested.store (false);
        clickInWindow (editor, editor.randomizeButton);
        // A loaded display can hand the click over a little later.
        EXPECT_TRUE (pumpUntil ([&]
                                { return f.processor->resetRequested.load(); }));

        const auto sound = snapshotOf (*f.processor);
        EXPECT_NE (sound, sounds.back()) << "a new sound";
        sounds.push_back (sound);
        // After the dice, operator 1 must have a level above zero.
        EXPECT_GT (sound.at (id::op (1, id::level)), 0.0f) << "operator 1 is a carrier after the move";
        // The parameter state writes new values into its tree on its own timer.
        EXPECT_TRUE (pumpUntil ([&]
                                { return f.processor->presetManager.dirty; }))
            << "the preset reads as modified";

        // Whichever operator was selected before, the view returns to operator 1.
        EXPECT_EQ (editor.activeOperator, 0);
        EXPECT_TRUE (editor.operatorButtons[0].getToggleState());
        EXPECT_EQ (editor.adsrVisualizer.operatorNumber, 1);
        EXPECT_FALSE (editor.feedbackKnob.isVisible());
        EXPECT_EQ (editor.velocityLabel.getText(), KorvanAudioProcessorEditor::velocityText);
        for (int o = 0; o < KorvanAudioProcessorEditor::numOperators; ++o)
            for (int s = 0; s < KorvanAudioProcessorEditor::numStripSlots; ++s)
            {
                // Only operator 1's strip sliders are visible. stripSlotExists skips slots an
                // operator does not have.
                if (KorvanAudioProcessorEditor::stripSlotExists (o, s))
                {
                    EXPECT_EQ (editor.stripSliders[(size_t) o][(size_t) s].isVisible(), o == 0) << "operator " << o + 1 << " slot " << s;
                }
            }

        // Operator 1's strip shows the new values.
        EXPECT_NEAR (editor.stripSliders[0][KorvanAudioProcessorEditor::ratioSlot].getValue(), sound.at (id::op (1, id::ratio)), 1.0e-4);
        EXPECT_NEAR (editor.stripSliders[0][KorvanAudioProcessorEditor::attackSlot].getValue(), sound.at (id::op (1, id::attack)), 1.0e-4);
        EXPECT_NEAR (editor.levelKnobs[0].getValue(), sound.at (id::op (1, id::level)), 1.0e-4);
    }

    editor.removeFromDesktop();
}

// Only operator 4 has a level. After compaction, its level of 0.8 and ratio of 3 sit in operator
// 1, and operator 4 is silent.
TEST (RandomizeButton, CompactionMemberMovesTheOperatorsOfTheProcessorsState)
{
    EditorFixture f;
    for (int n = 1; n <= 6; ++n)
        f.setParameter (id::op (n, id::level), n == 4 ? 0.8f : 0.0f);
    f.setParameter (id::op (4, id::ratio), 3.0f);

    f.editor->compactModMatrixToLeft();

    EXPECT_NEAR (f.value (id::op (1, id::level)), 0.8f, 1.0e-4f);
    EXPECT_NEAR (f.value (id::op (1, id::ratio)), 3.0f, 1.0e-4f);
    EXPECT_EQ (f.value (id::op (4, id::level)), 0.0f);
}
