/*
 * Dark base look built on LookAndFeel_V4. The constructor fills a colour table that the later draw
 * calls read through findColour, and buttons and combo boxes are drawn with rounded outlines whose
 * corners come from their size. Alert windows are built by the V2 factory and then enlarged,
 * recoloured and shifted before drawAlertBox paints them. Text editors and combo boxes inside an
 * alert share one field drawing, chosen by isInAlert. getWidthsForTextButtons and
 * layoutFileBrowserComponent are hooks JUCE calls while it builds a dialog: they hand the window
 * to dialogs before deferring to V4.
 */
#include "ui/look/LookAndFeel_T1.h"

#include "ui/look/LookColours.h"

namespace tarn
{
LookAndFeel_T1::LookAndFeel_T1()
{
    setColour (juce::ResizableWindow::backgroundColourId, LookColours::BaseLook::windowBackground);
    setColour (windowBackgroundAltColourId, LookColours::BaseLook::windowBackground);
    setColour (panelColourId, LookColours::BaseLook::panel);
    setColour (panelAltColourId, LookColours::BaseLook::panelAlt);
    setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    // Derived from panelColourId, so the panel colour must be set before this line;
    // buttonOnColourId below is in turn derived from this one, giving two steps of brightening.
    setColour (juce::TextButton::buttonColourId, findColour (panelColourId).brighter (0.05f));
    setColour (juce::TextButton::buttonOnColourId, findColour (juce::TextButton::buttonColourId).brighter (0.05f));
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

void LookAndFeel_T1::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool isHighlighted, bool isDown)
{
    // A corner of a sixth of the height: a 24-pixel button gets a 4-pixel corner.
    const auto cornerSize = buttonCornerSize (button.getHeight());
    // Inset by half a pixel so the 1-pixel stroke falls on pixel centres; jmax keeps a zero-sized
    // button from giving a negative rectangle.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1), (float) juce::jmax (0, button.getHeight() - 1));

    // A disabled button keeps its colour at half its alpha.
    auto fill = backgroundColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed takes priority over hover: a pressed button shifts by 0.2 towards contrast, a
    // hovered one by 0.05.
    if (isHighlighted || isDown)
        fill = fill.contrasting (isDown ? 0.2f : 0.05f);

    g.setColour (fill);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();

    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        juce::Path path;
        // The four flags are top-left, top-right, bottom-left and bottom-right; a corner stays
        // round only if neither side touching it is connected, so a button connected on the left
        // has square top-left and bottom-left corners.
        path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize, ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop), ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

        g.fillPath (path);
        // The constructor sets this outline colour to transparent, so the stroke only shows where
        // a component or another look sets it.
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.fillRoundedRectangle (area, cornerSize);
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (area, cornerSize, 1.0f);
    }
}

juce::AlertWindow* LookAndFeel_T1::createAlertWindow (const juce::String& title,
                                                      const juce::String& message,
                                                      const juce::String& button1,
                                                      const juce::String& button2,
                                                      const juce::String& button3,
                                                      juce::MessageBoxIconType iconType,
                                                      int numButtons,
                                                      juce::Component* associatedComponent)
{
    constexpr int grow = 25;
    constexpr int buttonShiftX = 25;
    constexpr int buttonShiftY = 40;

    // The V2 factory builds the window and its buttons; the code below only resizes and recolours
    // what it made.
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons, associatedComponent);
    // expanded grows every side by 25, so a 300 by 150 window becomes 350 by 200 and its top-left
    // moves up and left by 25, while its children keep their coordinates.
    window->setBounds (window->getBounds().expanded (grow));

    // Only the first three text buttons, in child order, get an alert button colour; index counts
    // text buttons only.
    static constexpr int buttonColourIds[] = { alertButton1ColourId, alertButton2ColourId, alertButton3ColourId };
    auto& defaultLookAndFeel = juce::Desktop::getInstance().getDefaultLookAndFeel();
    int index = 0;

    for (auto* child : window->getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*> (child);

        if (button == nullptr)
            continue;

        if (index < 3)
        {
            const auto id = buttonColourIds[index];

            // Takes the colour from this look's table first and then from the desktop's default
            // look; if neither sets it, the button keeps the colour it was built with.
            if (isColourSpecified (id))
                button->setColour (juce::TextButton::buttonColourId, findColour (id));
            else if (defaultLookAndFeel.isColourSpecified (id))
                button->setColour (juce::TextButton::buttonColourId, defaultLookAndFeel.findColour (id));
        }

        // Every text button moves, including any past the third: 25 right matches the width added
        // on the left, and 40 down moves the row into the extra height.
        button->setBounds (button->getBounds() + juce::Point<int> (buttonShiftX, buttonShiftY));
        ++index;
    }

    return window;
}

// Traces the outline clockwise from the top edge, with each corner approximated by points on a
// circle of radius 2.
juce::Path LookAndFeel_T1::createAlertBoxOutline (float w, float h)
{
    constexpr float radius = 2.0f;
    constexpr float step = 0.05f;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path path;

    // Steps t from 'from' towards 'to' in 0.05-radian steps. At t = 0 the point is straight above
    // the centre, and at pi/2 it is straight to the right, so a quarter turn adds about 32 points.
    // The lambda then joins the exact end point.
    auto corner = [&] (float cx, float cy, float from, float to, juce::Point<float> end)
    {
        for (float t = from; t < to; t += step)
            path.lineTo (cx + radius * std::sin (t), cy - radius * std::cos (t));

        path.lineTo (end);
    };

    path.startNewSubPath (4.0f, 0.0f);
    path.lineTo (w - 4.0f, 0.0f);
    // Top-right corner: it runs from the top of the circle centred at (w-2, 2) to the point (w, 2)
    // on the right edge.
    corner (w - 2.0f, 2.0f, 0.0f, pi * 0.5f, { w, 2.0f });
    path.lineTo (w, h - 4.0f);
    corner (w - 2.0f, h - 2.0f, pi * 0.5f, pi, { w - 2.0f, h });
    path.lineTo (4.0f, h);
    corner (2.0f, h - 2.0f, pi, pi * 1.5f, { 0.0f, h - 2.0f });
    path.lineTo (0.0f, 4.0f);
    corner (2.0f, 2.0f, pi * 1.5f, pi * 2.0f, { 2.0f, 0.0f });
    path.closeSubPath();
    return path;
}

void LookAndFeel_T1::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto w = (float) alert.getWidth();
    const auto h = (float) alert.getHeight();
    const auto background = findColour (juce::ResizableWindow::backgroundColourId);

    // A vertical gradient from the window background at the top to a shade 20% darker at the
    // bottom.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, 0.0f, background.darker (0.2f), 0.0f, h, false));
    g.fillPath (createAlertBoxOutline (w, h));

    constexpr int iconWidth = 80;
    // 110 caps the alert height before 20 is added: a 200-pixel alert gets a 130-pixel icon, and a
    // 90-pixel alert gets a 110-pixel icon.
    auto iconSize = juce::jmin (alert.getHeight(), 110) + 20;

    // With extra components or a third button, the icon is no taller than the text area plus 50.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // Starts a tenth of its size above and left of the box, so part of the icon lies outside it: a
    // 130-pixel icon starts at (-13, -13).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    int iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            colour = 0x66ff2a00;
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(), (float) iconRect.getRight(), (float) iconRect.getBottom(), (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            colour = 0x6600b0b9;
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        // The letter is fitted into the icon's square at 0.9 of its height. The cast through uint8
        // turns the char into its code point without sign extension.
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold), juce::String::charToString ((juce::juce_wchar) (juce::uint8) character), (float) iconRect.getX(), (float) iconRect.getY(), (float) iconRect.getWidth(), (float) iconRect.getHeight(), juce::Justification::centred, 1);
        // Appends the letter's outline to the shape's own path, so one fill draws both.
        glyphs.createPath (icon);

        // Even-odd filling makes the letter a hole cut through the triangle or circle rather than
        // a solid area over it.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // Moves the text 80 pixels right only when an icon was drawn.
        iconSpaceUsed = iconWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));

    // Recolours only the runs of the layout's first line, and only when a title colour is in this
    // look's table.
    if (isColourSpecified (alertTitleColourId) && textLayout.getNumLines() > 0)
        for (auto* run : textLayout.getLine (0).runs)
            run->colour = findColour (alertTitleColourId);

    // The text starts 30 pixels down and stops 20 pixels above the button row.
    textLayout.draw (g, { (float) iconSpaceUsed, 30.0f, w, h - (float) getAlertWindowButtonHeight() - 20.0f });
}

// Square corners come from the "squareCombo" property set to true, or from sitting inside a
// ChoicePropertyComponent; otherwise the corner is 3.
float LookAndFeel_T1::comboCornerSize (const juce::ComboBox& box)
{
    if ((bool) box.getProperties().getWithDefault ("squareCombo", false))
        return 0.0f;

    return box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
}

juce::Array<int> LookAndFeel_T1::getWidthsForTextButtons (juce::AlertWindow& alert, const juce::Array<juce::TextButton*>& buttons)
{
    // JUCE calls this while it builds the alert and before the window shows, so dialogs gets the
    // window early enough to float it over its owner.
    dialogs.watch (alert);

    // JUCE puts an alert's buttons first in its focus order, so a question with a field (the file
    // dialog's New Folder name) gave the keys to a button and the letters typed before a click
    // into the field were lost. The fields lie above the buttons and come first at the same order.
    for (auto* child : alert.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->getExplicitFocusOrder() == 0)
            field->setExplicitFocusOrder (1);

    // Button widths are left to V4 unchanged.
    return juce::LookAndFeel_V4::getWidthsForTextButtons (alert, buttons);
}

void LookAndFeel_T1::layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list, juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    // A top-level component that is not the browser itself is the dialog window holding it; a
    // browser that is its own top-level window is not handed over.
    if (auto* window = browser.getTopLevelComponent(); window != &browser)
        dialogs.watch (*window);

    juce::LookAndFeel_V4::layoutFileBrowserComponent (browser, list, preview, currentPathBox, filenameBox, goUpButton);
}

// An explicit parent in the options takes priority, then the window of the component the menu was
// opened for. Null leaves JUCE to open the menu as a window of its own.
juce::Component* LookAndFeel_T1::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;

    if (auto* target = options.getTargetComponent())
        return target->getTopLevelComponent();

    return nullptr;
}

bool LookAndFeel_T1::isInAlert (const juce::Component& c)
{
    return c.findParentComponentOfClass<juce::AlertWindow>() != nullptr;
}

void LookAndFeel_T1::drawAlertField (juce::Graphics& g, juce::Rectangle<float> area, bool hasFocus)
{
    constexpr float corner = 3.0f;
    // Inset by half a pixel so the outline's stroke is not clipped at the edges.
    const auto inner = area.reduced (0.5f);

    g.setColour (LookColours::AlertField::fill);
    g.fillRoundedRectangle (inner, corner);
    g.setColour (hasFocus ? LookColours::accent : LookColours::AlertField::outline);
    // With focus, the outline is drawn in the accent colour and 1.5 pixels wide.
    g.drawRoundedRectangle (inner, corner, hasFocus ? 1.5f : 1.0f);
}

void LookAndFeel_T1::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (isInAlert (editor))
        drawAlertField (g, { (float) width, (float) height }, editor.hasKeyboardFocus (true) && ! editor.isReadOnly());
    else
        juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
}

void LookAndFeel_T1::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The alert's field drew its outline with its background.
    if (! isInAlert (editor))
        juce::LookAndFeel_V4::drawTextEditorOutline (g, width, height, editor);
}

void LookAndFeel_T1::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The field is drawn first; the box's own background and outline are painted after it.
    if (isInAlert (box))
        drawAlertField (g, { (float) width, (float) height }, box.hasKeyboardFocus (true));

    const auto cornerSize = comboCornerSize (box);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), cornerSize, 1.0f);

    // The height is halved in integers first, so a 25-pixel box gives a middle of 12. The chevron
    // runs from 27 to 13 pixels in from the right edge, from 2 above the middle down to a point 3
    // below it.
    const auto middle = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath ((float) width - 27.0f, middle - 2.0f);
    arrow.lineTo ((float) width - 20.0f, middle + 3.0f);
    arrow.lineTo ((float) width - 13.0f, middle - 2.0f);

    // The arrow keeps 0.9 alpha when the box is enabled and 0.2 when it is disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}
} // namespace tarn
