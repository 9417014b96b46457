#include "EditorMonkeyTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <iostream>
#include <typeinfo>

// The seed and length come from the environment, so a failure can be replayed:
//   KORVAN_MONKEY_SEED=<seed> KORVAN_MONKEY_ACTIONS=<n> korvan_ui_tests --gtest_filter='EditorMonkeyInWindow.*'
// KORVAN_MONKEY_SECONDS=<s> runs for that long instead of a number of actions (tools/monkey.sh).

using korvan::test::EditorFixture;
using korvan::test::environmentNumber;
using korvan::test::MonkeyAudioDevice;
using korvan::test::parameterFault;
using korvan::test::pump;
using korvan::test::pumpUntil;

namespace
{
using Source = juce::MouseInputSource;

class Monkey
{
public:
    Monkey (KorvanAudioProcessorEditor& editorToDrive, juce::uint32 seedToUse)
        : editor (editorToDrive)
        , random ((juce::int64) seedToUse)
    {
    }

    /** Does one random action and returns what it did. */
    juce::String act()
    {
        const auto roll = random.nextInt (100);
        if (roll < 35)
            return click();
        if (roll < 55)
            return drag();
        if (roll < 70)
            return wheel();
        if (roll < 88)
            return key();
        if (roll < 93)
            return resize();
        if (roll < 96)
            return press (editor.presetPanel.presetList, pointIn (editor.presetPanel.presetList), 0) + " (the browser)";
        return clickOnEditorControl();
    }

private:
    // Every showing component of every window on the desktop: the editor's controls, and the
    // pop-up menus, bubbles and browser that come and go.
    juce::Array<juce::Component*> targets() const
    {
        juce::Array<juce::Component*> found;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            if (! c.isShowing() || c.getWidth() <= 0 || c.getHeight() <= 0)
                return;
            found.add (&c);
            for (auto* child : c.getChildren())
                collect (*child);
        };

        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != nullptr && window->getPeer() != nullptr)
                collect (*window);
        return found;
    }

    static juce::String describe (const juce::Component& c)
    {
        auto text = juce::String (typeid (c).name());
        if (auto* button = dynamic_cast<const juce::Button*> (&c))
            text << " '" << button->getButtonText() << "'";
        if (c.getName().isNotEmpty())
            text << " \"" << c.getName() << "\"";
        return text;
    }

    // A point somewhere in the component, in its own coordinates (sometimes on its edge).
    juce::Point<int> pointIn (const juce::Component& c)
    {
        return { random.nextInt (c.getWidth()), random.nextInt (c.getHeight()) };
    }

    juce::ModifierKeys randomModifiers (bool pressed)
    {
        int flags = 0;
        if (pressed)
            flags |= random.nextInt (10) == 0 ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        if (random.nextInt (12) == 0)
            flags |= juce::ModifierKeys::shiftModifier;
        if (random.nextInt (12) == 0)
            flags |= juce::ModifierKeys::ctrlModifier;
        if (random.nextInt (16) == 0)
            flags |= juce::ModifierKeys::altModifier;
        return juce::ModifierKeys (flags);
    }

    // Event times move on like a clock, never behind the real one.
    juce::int64 nextTime (int stepMs)
    {
        time = juce::jmax (juce::Time::currentTimeMillis(), time + stepMs);
        return time;
    }

    static juce::Point<float> inPeer (juce::Component& c, juce::Point<int> p)
    {
        return c.getPeer()->getComponent().getLocalPoint (&c, p).toFloat();
    }

    juce::String press (juce::Component& target, juce::Point<int> at, int moves)
    {
        // Any event may close the window under the mouse (a pop-up menu, the browser) or
        // delete the component pressed, so neither is trusted after the first event.
        auto* peer = target.getPeer();
        const auto what = describe (target);
        const auto heldModifiers = randomModifiers (true);
        const auto start = inPeer (target, at);
        auto position = start;
        const auto send = [&] (juce::ModifierKeys modifiers, int stepMs)
        {
            if (! juce::ComponentPeer::isValidPeer (peer))
                return false;
            peer->handleMouseEvent (Source::InputSourceType::mouse, position, modifiers, Source::defaultPressure, Source::defaultOrientation, nextTime (stepMs));
            return true;
        };

        send ({}, 30);
        send (heldModifiers, random.nextInt (3) == 0 ? 5 : 80);
        for (int i = 0; i < moves; ++i)
        {
            position += { (float) random.nextInt ({ -60, 61 }), (float) random.nextInt ({ -60, 61 }) };
            send (heldModifiers, 16);
        }
        send (heldModifiers.withoutMouseButtons(), 20);

        return (moves > 0 ? "drag " : "click ") + juce::String (heldModifiers.getRawFlags()) + " on " + what + " at " + at.toString() + " to " + position.toString();
    }

    juce::String click()
    {
        const auto all = targets();
        if (all.isEmpty())
            return "nothing to click";
        auto& target = *all[random.nextInt (all.size())];
        return press (target, pointIn (target), 0);
    }

    juce::String drag()
    {
        const auto all = targets();
        if (all.isEmpty())
            return "nothing to drag";
        auto& target = *all[random.nextInt (all.size())];
        return press (target, pointIn (target), 1 + random.nextInt (8));
    }

    juce::String wheel()
    {
        const auto all = targets();
        if (all.isEmpty())
            return "nothing to scroll";
        auto& target = *all[random.nextInt (all.size())];
        juce::MouseWheelDetails details;
        details.deltaX = random.nextInt (4) == 0 ? random.nextFloat() - 0.5f : 0.0f;
        details.deltaY = (random.nextFloat() - 0.5f) * (random.nextBool() ? 0.5f : 4.0f);
        details.isReversed = random.nextInt (8) == 0;
        details.isSmooth = random.nextBool();
        details.isInertial = false;
        const auto at = pointIn (target);
        const auto what = "wheel " + juce::String (details.deltaY) + " on " + describe (target) + " at " + at.toString();
        target.getPeer()->handleMouseWheel (Source::InputSourceType::mouse, inPeer (target, at), nextTime (10), details);
        return what;
    }

    juce::String key()
    {
        static const juce::String typed = "awsedftgyhujkolp;'zxcvbnm0123456789.-,+ ";
        static const int codes[] = { juce::KeyPress::escapeKey, juce::KeyPress::returnKey, juce::KeyPress::tabKey, juce::KeyPress::leftKey, juce::KeyPress::rightKey, juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey, juce::KeyPress::homeKey, juce::KeyPress::endKey, juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey, juce::KeyPress::spaceKey };

        juce::KeyPress keyPress;
        if (random.nextInt (3) == 0)
        {
            keyPress = juce::KeyPress (codes[random.nextInt ((int) std::size (codes))], randomModifiers (false), 0);
        }
        else
        {
            const auto character = typed[random.nextInt (typed.length())];
            keyPress = juce::KeyPress ((int) character, {}, character);
        }

        // Keys go to the window holding the focused component, as the window manager's focus does.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* peer = focused != nullptr && focused->getPeer() != nullptr ? focused->getPeer() : editor.getPeer();
        if (peer == nullptr)
            return "no window for a key";
        // The key may delete what has the focus (Escape or Return end a value's text box).
        const auto what = "key " + keyPress.getTextDescription() + " to " + (focused != nullptr ? describe (*focused) : juce::String ("the editor"));

        peer->handleKeyUpOrDown (true);
        if (juce::ComponentPeer::isValidPeer (peer))
            peer->handleKeyPress (keyPress);
        if (random.nextInt (4) != 0)
            pump (random.nextInt (60));
        if (juce::ComponentPeer::isValidPeer (peer))
            peer->handleKeyUpOrDown (false);
        return what;
    }

    juce::String resize()
    {
        using E = KorvanAudioProcessorEditor;
        int width, height;
        switch (random.nextInt (20))
        {
            case 0:
                width = E::minWidth, height = E::minHeight;
                break;
            case 1:
                width = E::maxWidth, height = E::maxHeight;
                break;
            case 2:
                width = random.nextInt ({ E::minWidth, E::maxWidth + 1 }), height = random.nextInt ({ E::minHeight, E::maxHeight + 1 });
                break;
            default:
                width = random.nextInt ({ E::minWidth, 1921 }), height = random.nextInt ({ E::minHeight, 1081 });
        }
        editor.setSize (width, height);
        return "resize to " + juce::String (width) + " x " + juce::String (height) + ", got " + editor.getBounds().toString();
    }

    // A press on one of the editor's own controls, so each is reached often, not only when the
    // desktop's windows are few.
    juce::String clickOnEditorControl()
    {
        juce::Array<juce::Component*> controls;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (child->isShowing() && child->getWidth() > 0 && child->getHeight() > 0 && child->getWantsKeyboardFocus() | (dynamic_cast<juce::Button*> (child) != nullptr) | (dynamic_cast<juce::Slider*> (child) != nullptr) | (dynamic_cast<juce::ComboBox*> (child) != nullptr))
                    controls.add (child);
                collect (*child);
            }
        };
        collect (editor);
        if (controls.isEmpty())
            return "no control showing";
        auto& target = *controls[random.nextInt (controls.size())];
        return press (target, pointIn (target), random.nextInt (3) == 0 ? 1 + random.nextInt (6) : 0);
    }

    KorvanAudioProcessorEditor& editor;
    juce::Random random;
    juce::int64 time = 0;
};

// The editor on the desktop, as the standalone window shows it, with the device running.
struct MonkeyRig
{
    explicit MonkeyRig (juce::uint32 seed)
        : device (*f.processor, seed)
        , answers ((juce::int64) seed)
    {
        auto& editor = *f.editor;
        answerFileDialogs (editor.presetPanel);
        editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
        editor.setVisible (true);
        editor.toFront (true);
        pumpUntil ([&]
                   { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); });
    }

    ~MonkeyRig()
    {
        device.stop();
        if (f.editor != nullptr)
            f.editor->removeFromDesktop();
    }

    // The preset bar's save and load dialogs, its replace question and the alert of a failed
    // load would wait for a person: their hooks answer at once instead, with a file of a folder of
    // the rig's own (a saved sound, a name without the extension, a file of junk, one that is not
    // there) or a cancel. An alert left open would hold the next test's clicks.
    void answerFileDialogs (tarn::PresetPanel& bar)
    {
        folderPath.createDirectory();
        folderPath.getChildFile ("junk.kvprst").replaceWithText ("<Korvan><PARAM id=\"op_1_ratio\" value=\"nan\"/>");
        bar.onChooseFile = [this] (const tarn::PresetPanel::FileRequest& request, tarn::PresetPanel::FileAnswer answer)
        {
            if (answers.nextInt (5) == 0)
                return answer ({});
            const auto saving = (request.flags & juce::FileBrowserComponent::saveMode) != 0;
            const auto files = folderPath.findChildFiles (juce::File::findFiles, false);
            if (saving || files.isEmpty() || answers.nextInt (6) == 0)
                return answer (folderPath.getChildFile ("sound " + juce::String (answers.nextInt (4))));
            answer (files[answers.nextInt (files.size())]);
        };
        bar.onConfirmReplace = [this] (const juce::File&, tarn::PresetPanel::ReplaceAnswer answer)
        { answer (answers.nextBool()); };
        bar.onShowFailure = [] (const juce::String&, const juce::String&) {};
    }

    EditorFixture f;
    MonkeyAudioDevice device;
    juce::Random answers;
    // Under the test's own temporary home.
    juce::File folderPath = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("monkey presets");
};

/** Whether a pop-up menu, shown or closed, still exists in any window. */
bool anyMenuLeft()
{
    std::function<bool (juce::Component&)> holdsMenu = [&] (juce::Component& c)
    {
        if (juce::String (typeid (c).name()).contains ("MenuWindow"))
            return true;
        for (auto* child : c.getChildren())
            if (holdsMenu (*child))
                return true;
        return false;
    };

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && holdsMenu (*window))
            return true;
    return false;
}

juce::uint32 seedFromEnvironment()
{
    return (juce::uint32) environmentNumber ("KORVAN_MONKEY_SEED", (juce::int64) (juce::Time::currentTimeMillis() & 0x7fffffff));
}
} // namespace

TEST (EditorMonkeyInWindow, RandomUserActionsKeepEveryParameterInRangeAndEverySampleFinite)
{
    const auto seed = seedFromEnvironment();
    const auto seconds = environmentNumber ("KORVAN_MONKEY_SECONDS", 0);
    const auto actions = environmentNumber ("KORVAN_MONKEY_ACTIONS", seconds > 0 ? std::numeric_limits<juce::int64>::max() : 300);
    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * (double) seconds;

    // Printed first, so a run that crashes can be replayed too.
    std::cout << "monkey: KORVAN_MONKEY_SEED=" << seed << std::endl;
    MonkeyRig rig (seed);
    Monkey monkey (*rig.f.editor, seed);
    std::deque<juce::String> recent;

    const auto replay = [&] (juce::int64 count)
    {
        juce::String text;
        text << "\nReplay: KORVAN_MONKEY_SEED=" << (juce::int64) seed << " KORVAN_MONKEY_ACTIONS=" << count
             << " korvan_ui_tests --gtest_filter='EditorMonkeyInWindow.*'\nLast actions:\n";
        for (auto& line : recent)
            text << "  " << line << "\n";
        return text.toStdString();
    };

    juce::int64 done = 0;
    for (; done < actions; ++done)
    {
        if (seconds > 0 && juce::Time::getMillisecondCounterHiRes() > end)
            break;

        recent.push_back (juce::String (done) + ": " + monkey.act());
        if (recent.size() > 12)
            recent.pop_front();
        pump (5);

        const auto fault = parameterFault (*rig.f.processor);
        ASSERT_TRUE (fault.isEmpty()) << fault << replay (done + 1);
        ASSERT_EQ (rig.device.badSamples.load(), 0) << "samples not finite" << replay (done + 1);
    }

    // The device ran all along, and a last look once every menu and browser has had time to
    // close. JUCE deletes a closed menu later from the message loop; one still there when the
    // editor goes would outlive the look it draws with.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([]
                            { return ! anyMenuLeft(); }))
        << "waited for the menus to be deleted";
    pump (100);
    ASSERT_TRUE (parameterFault (*rig.f.processor).isEmpty()) << replay (done);
    EXPECT_EQ (rig.device.badSamples.load(), 0) << replay (done);
    EXPECT_GT (rig.device.blocks.load(), 0);
    std::cout << "monkey: seed " << seed << ", " << done << " actions, " << rig.device.blocks.load() << " blocks rendered" << std::endl;
    RecordProperty ("actions", (int) done);
}

namespace
{
void clickOnControl (juce::Component& control)
{
    auto* peer = control.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = peer->getComponent().getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), Source::defaultPressure, Source::defaultOrientation, now);
    peer->handleMouseEvent (Source::InputSourceType::mouse, at, {}, Source::defaultPressure, Source::defaultOrientation, now + 50);
}
} // namespace

TEST (EditorMonkeyInWindow, OpeningAndClosingTheEditorManyTimesLeavesNothingBehind)
{
    auto processor = EditorFixture::makeProcessor();
    MonkeyAudioDevice device (*processor, 1);
    // What tests before left on the desktop (a pop-up menu of a deleted editor) goes first.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (200);
    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();
    auto* lookBefore = &juce::LookAndFeel::getDefaultLookAndFeel();
    auto& presets = processor->presetManager;

    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE (round);
        {
            std::unique_ptr<KorvanAudioProcessorEditor> editor (dynamic_cast<KorvanAudioProcessorEditor*> (processor->createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            editor->toFront (true);
            pump (60);

            // The browser open (the editor is deleted with it showing every other round),
            // a dice roll, an operator chosen, a key played.
            auto& bar = editor->presetPanel;
            clickOnControl (bar.presetList);
            EXPECT_TRUE (pumpUntil ([&]
                                    { return bar.categoryBrowser != nullptr && bar.categoryBrowser->isVisible(); }));
            if (round % 2 == 0 && bar.categoryBrowser != nullptr)
                bar.categoryBrowser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            clickOnControl (editor->randomizeButton);
            clickOnControl (editor->operatorButtons[(size_t) (round % KorvanAudioProcessorEditor::numOperators)]);
            editor->getKeyboard().keyPressed (juce::KeyPress ('a', {}, 'a'));
            pump (60);

            processor->editorBeingDeleted (editor.get());
        }
        pump (30);

        EXPECT_EQ (processor->getActiveEditor(), nullptr);
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore) << "every window and pop-up closed";
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookBefore) << "the default look is given back";
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
        EXPECT_FALSE (presets.onPresetChanged) << "the preset manager calls nothing of a closed editor";
        EXPECT_FALSE (presets.onDirtyChanged);
    }

    // Everything the editors listened to changes now; a listener left behind would be called on
    // a deleted editor (the sanitizer build reports it).
    for (auto* p : processor->getParameters())
        p->setValueNotifyingHost (1.0f - p->getValue());
    processor->keyboardState.noteOn (1, 60, 1.0f);
    processor->keyboardState.noteOff (1, 60, 0.0f);
    presets.loadPreset (presets.factoryPresets[3]);
    pump (200);
    EXPECT_TRUE (parameterFault (*processor).isEmpty());
    device.stop();
    EXPECT_EQ (device.badSamples.load(), 0);
}
