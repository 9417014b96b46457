/*
 * Draws one operator's envelope and lets the user drag its corners to edit attack, decay, sustain
 * and release. setOperator caches that operator's four parameters and listens to them, and each
 * change queues an asynchronous repaint on the message thread. paint reads the values, picks the
 * seconds shown across the width and stores the handle positions it draws; mouseDown hit-tests
 * those stored positions, so a drag only works after a paint. While a drag runs, the time span
 * stays frozen, and mouseDrag turns pointer positions into seconds or a level that it writes back
 * through the parameters. Operator 0 means none is shown.
 */
#include "ui/editor/AdsrVisualizer.h"

#include "processor/ParameterLayout.h"
#include "ui/look/CustomLAF.h"

#include <cmath>

namespace
{
const juce::Colour gridColour { 0x0dffffff };
constexpr juce::uint8 fillTopAlpha = 0x57;
constexpr juce::uint8 fillMiddleAlpha = 0x2b;
// Fraction along the fill gradient, from half height to the bottom, where the middle alpha sits.
constexpr double fillMiddleStop = 0.62;

// A NaN fails both comparisons and comes back unchanged, which is why the write methods test for
// finiteness.
float clampTo (float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

AdsrVisualizer::AdsrVisualizer (juce::AudioProcessorValueTreeState& state)
    : apvts (state)
{
}

AdsrVisualizer::~AdsrVisualizer()
{
    // Both steps keep the state and the message loop from calling back into a destroyed component.
    removeListeners();
    cancelPendingUpdate();
}

// Maps a stage to its parameter suffix; release and the count both fall through to the release
// suffix.
const char* AdsrVisualizer::stageSuffix (Stage stage)
{
    switch (stage)
    {
        case attack:
            return ParameterIds::attack;
        case decay:
            return ParameterIds::decay;
        case sustain:
            return ParameterIds::sustain;
        case release:
        case numStages:
            break;
    }
    return ParameterIds::release;
}

void AdsrVisualizer::setOperator (int n)
{
    // The early return also keeps the same operator's listeners from being added twice.
    if (n == operatorNumber)
        return;

    // This has to run before operatorNumber changes, because removeListeners builds the old IDs
    // from it.
    removeListeners();
    operatorNumber = n;

    for (int s = 0; s < numStages; ++s)
    {
        const auto id = ParameterIds::op (n, stageSuffix ((Stage) s));
        // A null result is tolerated; the read and write methods skip a missing parameter.
        parameters[(size_t) s] = apvts.getParameter (id);
        apvts.addParameterListener (id, this);
    }

    triggerAsyncUpdate();
}

void AdsrVisualizer::removeListeners()
{
    // Operator 0 has no listeners registered.
    if (operatorNumber == 0)
        return;

    for (int s = 0; s < numStages; ++s)
        apvts.removeParameterListener (ParameterIds::op (operatorNumber, stageSuffix ((Stage) s)), this);
}

// This may be called off the message thread, so it only queues the repaint instead of painting.
void AdsrVisualizer::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void AdsrVisualizer::handleAsyncUpdate()
{
    repaint();
}

AdsrVisualizer::Geometry AdsrVisualizer::geometry() const
{
    // Sizes scale with width: a 444 px wide component has scale 2, an inset of 12 px and an inner
    // width of 420 px.
    const auto s = (float) getWidth() / designWidth;
    const auto inset = insetUnits * s;

    return { s,
             inset,
             juce::jmax (0.0f, (float) getWidth() - 2.0f * inset),
             juce::jmax (0.0f, (float) getHeight() - 2.0f * inset) };
}

juce::Colour AdsrVisualizer::curveColour()
{
    if (auto* look = dynamic_cast<CustomLAF*> (&getLookAndFeel()))
        return look->accentColour;

    return LookColours::accent;
}

float AdsrVisualizer::readTime (Stage stage) const
{
    // Converts the normalised value into the parameter's own range, in seconds.
    if (auto* p = parameters[(size_t) stage])
        return p->convertFrom0to1 (p->getValue());

    return 0.0f;
}

float AdsrVisualizer::readLevel() const
{
    // Sustain is used as the raw normalised value 0 to 1, and writeLevel writes it back the same
    // way.
    if (auto* p = parameters[(size_t) sustain])
        return p->getValue();

    return 0.0f;
}

void AdsrVisualizer::writeTime (Stage stage, float seconds)
{
    // A value that is not a number would reach the audio thread as it stands.
    if (! std::isfinite (seconds))
        return;

    if (auto* p = parameters[(size_t) stage])
        p->setValueNotifyingHost (p->convertTo0to1 (seconds));
}

void AdsrVisualizer::writeLevel (float level)
{
    if (! std::isfinite (level))
        return;

    if (auto* p = parameters[(size_t) sustain])
        p->setValueNotifyingHost (level);
}

void AdsrVisualizer::paint (juce::Graphics& g)
{
    if (operatorNumber == 0)
        return;

    const auto a = readTime (attack);
    const auto d = readTime (decay);
    const auto r = readTime (release);
    const auto s = readLevel();

    const auto geo = geometry();
    // Outside a drag the span fits the whole envelope, with a floor that keeps the divisions below
    // finite when all three times are zero; during a drag it stays frozen so the axis does not
    // rescale under the pointer.
    const auto span = isDragging ? dragTimeSpan : juce::jmax (a + d + r, shortestSpan);
    // mouseDown copies this to freeze it for a drag.
    timeSpan = span;

    const auto w = geo.width;
    const auto h = geo.height;

    // A display squeezed to nothing draws nothing, and keeps its handles where they were.
    if (w <= 0.0f || h <= 0.0f)
        return;

    // Everything below is drawn in inner-area coordinates, which is why the mouse handlers
    // subtract the inset.
    g.addTransform (juce::AffineTransform::translation (geo.inset, geo.inset));

    if (span >= 1.0f)
    {
        g.setColour (gridColour);
        // One grid line per whole second: a 3 s span over 300 px puts lines at 100, 200 and 300.
        for (float t = 1.0f; t <= span; t += 1.0f)
        {
            const auto x = t / span * w;
            g.drawLine (x, 0.0f, x, h, gridUnits * geo.scale);
        }
    }

    // With attack 0.5, decay 1 and release 1.5 over 300 px, the handles fall at 50, 150 and 300;
    // sustain 0.25 at a height of 100 gives y 75.
    attackX = a / span * w;
    decayX = attackX + d / span * w;
    sustainY = h - s * h;
    releaseX = decayX + r / span * w;

    juce::Path envelope;
    envelope.startNewSubPath (0.0f, h);
    envelope.lineTo (attackX, 0.0f);
    envelope.lineTo (decayX, sustainY);
    envelope.lineTo (releaseX, h);

    const auto colour = curveColour();

    auto area = envelope;
    area.lineTo (releaseX, h);
    area.lineTo (0.0f, h);
    area.closeSubPath();

    // Above half height the fill holds the top alpha; it fades through the middle stop to
    // transparent at the baseline.
    juce::ColourGradient fill (colour.withAlpha (fillTopAlpha), 0.0f, h * 0.5f, colour.withAlpha ((juce::uint8) 0), 0.0f, h, false);
    fill.addColour (fillMiddleStop, colour.withAlpha (fillMiddleAlpha));
    g.setGradientFill (fill);
    g.fillPath (area);

    g.setColour (colour);
    g.strokePath (envelope, juce::PathStrokeType (strokeUnits * geo.scale, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    // A radius equal to the inset keeps the edge dots inside the component.
    const auto radius = geo.inset;
    for (const auto& p : { juce::Point<float> (0.0f, h), { attackX, 0.0f }, { decayX, sustainY }, { releaseX, h } })
        g.fillEllipse (p.x - radius, p.y - radius, 2.0f * radius, 2.0f * radius);
}

void AdsrVisualizer::mouseDown (const juce::MouseEvent& e)
{
    isDragging = true;
    // Freezes the span paint last used, so pointer x keeps mapping to the same seconds for the
    // whole drag.
    dragTimeSpan = timeSpan;
    dragHandle = noHandle;

    const auto geo = geometry();
    const auto hitRadius = hitRadiusUnits * geo.scale;
    const juce::Point<float> pointer (e.position.x - geo.inset, e.position.y - geo.inset);
    const auto h = geo.height;

    // The order matches the Handle values, so the index found is the handle; the first within
    // reach wins where handles overlap.
    const juce::Point<float> handles[] = { { 0.0f, h }, { attackX, 0.0f }, { decayX, sustainY }, { releaseX, h } };

    // At scale 2 the reach is 24 px.
    for (int i = 0; i < (int) std::size (handles); ++i)
    {
        if (pointer.getDistanceFrom (handles[i]) < hitRadius)
        {
            dragHandle = i;
            return;
        }
    }
}

void AdsrVisualizer::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle == noHandle || operatorNumber == 0)
        return;

    const auto geo = geometry();
    const auto x = e.position.x - geo.inset;
    const auto w = geo.width;
    const auto h = geo.height;
    const auto span = dragTimeSpan;

    // With no inner width (or height) there is no axis to read a time (or level) from.
    const auto timeAt = [&] (float from)
    { return clampTo (span * (x - from) / w, 0.0f, longestTime); };

    switch (dragHandle)
    {
        // Dragging the start point edits attack as well, since it has no parameter of its own.
        case startHandle:
        case attackHandle:
            if (w > 0.0f)
                writeTime (attack, timeAt (0.0f));
            break;

        case decayHandle:
            if (w > 0.0f)
                writeTime (decay, timeAt (attackX));
            if (h > 0.0f)
                writeLevel (clampTo ((geo.inset - e.position.y + h) / h, 0.0f, 1.0f));
            break;

        case releaseHandle:
            if (w > 0.0f)
                writeTime (release, timeAt (decayX));
            break;

        default:
            break;
    }
}

void AdsrVisualizer::mouseUp (const juce::MouseEvent&)
{
    isDragging = false;
    // Unfreezes the span and repaints so the axis refits the new times.
    triggerAsyncUpdate();
}
