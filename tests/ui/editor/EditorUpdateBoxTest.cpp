#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using korvan::test::EditorFixture;

TEST (EditorUpdateBox, IsAHiddenChildInItsOwnLookWithTheFacesButtonColours)
{
    EditorFixture f;
    auto& editor = *f.editor;
    auto& box = editor.updateChecker;

    EXPECT_EQ (box.getParentComponent(), &editor);
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (&box.getLookAndFeel(), &editor.updateCheckerLookAndFeel);

    auto* download = box.getButton (tarn::UpdateChecker::downloadButtonIndex);
    auto* cancel = box.getButton (tarn::UpdateChecker::cancelButtonIndex);
    ASSERT_NE (download, nullptr);
    ASSERT_NE (cancel, nullptr);
    ASSERT_EQ (download->getButtonText(), "Download");
    ASSERT_EQ (cancel->getButtonText(), "Cancel");

    EXPECT_EQ (download->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffcf5c36));
    EXPECT_EQ (download->findColour (juce::TextButton::textColourOffId), juce::Colours::white);
    EXPECT_EQ (download->findColour (juce::TextButton::textColourOnId), juce::Colours::white);
    EXPECT_EQ (cancel->findColour (juce::TextButton::buttonColourId), juce::Colour (0xff3a444e));
    EXPECT_EQ (cancel->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffcececc));
    EXPECT_EQ (cancel->findColour (juce::TextButton::textColourOnId), juce::Colours::white);

    // A fixed pixel size, 70 pixels above the bottom edge, whatever the editor's size.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (10, 595, 200, 60));
    editor.setSize (1555, 998);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (10, 928, 200, 60));
}

TEST (EditorUpdateBox, TheEditorsQueryGoesNowhereAndShowsNoBox)
{
    // Editor tests must not reach a real update server: the build's address is the placeholder
    // in a domain that never resolves, which the query answers itself without a lookup.
    ASSERT_TRUE (tarn::WebRequestThread::isNeverResolving (juce::URL (tarn::UpdateChecker::defaultServerAddress)))
        << "this build asks " << tarn::UpdateChecker::defaultServerAddress;

    for (int i = 0; i < 3; ++i)
    {
        EditorFixture f;
        korvan::test::pumpMessages (100);
        EXPECT_FALSE (f.editor->updateChecker.isVisible());
    }
}
