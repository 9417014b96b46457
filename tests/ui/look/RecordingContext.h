#pragma once

// A graphics context that renders into an image like JUCE's software renderer and also records
// what was filled, in which fill, so tests can check the exact geometry of a drawing (corner
// sizes, line widths, arrow points) as well as its pixels.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvan::test
{
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    struct Fill
    {
        juce::Path path; // in the drawing's own coordinates
        juce::FillType fill;
    };

    struct ImageDraw
    {
        juce::Image image;
        juce::AffineTransform transform;
    };

    explicit RecordingContext (const juce::Image& target)
        : renderer (target)
    {
    }

    std::vector<Fill> fills;
    std::vector<ImageDraw> images;
    int glyphs = 0;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override { renderer.setOrigin (o); }
    void addTransform (const juce::AffineTransform& t) override { renderer.addTransform (t); }
    float getPhysicalPixelScaleFactor() override { return renderer.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle (const juce::Rectangle<int>& r) override { return renderer.clipToRectangle (r); }
    bool clipToRectangleList (const juce::RectangleList<int>& r) override { return renderer.clipToRectangleList (r); }
    void excludeClipRectangle (const juce::Rectangle<int>& r) override { renderer.excludeClipRectangle (r); }
    void clipToPath (const juce::Path& p, const juce::AffineTransform& t) override { renderer.clipToPath (p, t); }
    void clipToImageAlpha (const juce::Image& i, const juce::AffineTransform& t) override { renderer.clipToImageAlpha (i, t); }
    bool clipRegionIntersects (const juce::Rectangle<int>& r) override { return renderer.clipRegionIntersects (r); }
    juce::Rectangle<int> getClipBounds() const override { return renderer.getClipBounds(); }
    bool isClipEmpty() const override { return renderer.isClipEmpty(); }

    void saveState() override
    {
        fillStack.push_back (currentFill);
        renderer.saveState();
    }

    void restoreState() override
    {
        if (! fillStack.empty())
        {
            currentFill = fillStack.back();
            fillStack.pop_back();
        }
        renderer.restoreState();
    }

    void beginTransparencyLayer (float opacity) override { renderer.beginTransparencyLayer (opacity); }
    void endTransparencyLayer() override { renderer.endTransparencyLayer(); }

    void setFill (const juce::FillType& f) override
    {
        currentFill = f;
        renderer.setFill (f);
    }

    void setOpacity (float o) override
    {
        currentFill.setOpacity (o);
        renderer.setOpacity (o);
    }

    void setInterpolationQuality (juce::Graphics::ResamplingQuality q) override { renderer.setInterpolationQuality (q); }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        record (r.toFloat());
        renderer.fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        record (r);
        renderer.fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (auto& r : list)
            record (r);
        renderer.fillRectList (list);
    }

    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        juce::Path copy (p);
        copy.applyTransform (t);
        fills.push_back ({ copy, currentFill });
        renderer.fillPath (p, t);
    }

    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override
    {
        images.push_back ({ i, t });
        renderer.drawImage (i, t);
    }

    void drawLine (const juce::Line<float>& l) override { renderer.drawLine (l); }
    void setFont (const juce::Font& f) override { renderer.setFont (f); }
    const juce::Font& getFont() override { return renderer.getFont(); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override
    {
        ++glyphs;
        glyphNumbers.push_back (glyph);
        glyphFonts.push_back (renderer.getFont());
        renderer.drawGlyph (glyph, t);
    }

    std::vector<juce::Font> glyphFonts; // the font of each glyph drawn, in order
    std::vector<int> glyphNumbers; // each glyph drawn, in order

private:
    void record (juce::Rectangle<float> r)
    {
        juce::Path p;
        p.addRectangle (r);
        fills.push_back ({ p, currentFill });
    }

    juce::LowLevelGraphicsSoftwareRenderer renderer;
    juce::FillType currentFill;
    std::vector<juce::FillType> fillStack;
};

/** An image with a recording context drawing into it. */
struct RecordedDrawing
{
    RecordedDrawing (int width, int height)
        : image (juce::Image::ARGB, width, height, true)
        , context (image)
        , g (context)
    {
    }

    juce::Image image;
    RecordingContext context;
    juce::Graphics g;
};

/** The corner size of a path made by addRoundedRectangle with a curved top-left corner: its
    first point sits that far down the left edge. */
inline float roundedCornerSize (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    it.next();
    return it.y1 - path.getBounds().getY();
}

/** The thickness of a stroked outline of a rectangle: the line's centre runs along the
    rectangle, so the outline reaches half the thickness beyond it on each side. */
inline float strokeThickness (const juce::Path& outline, juce::Rectangle<float> rectangle)
{
    return outline.getBounds().getWidth() - rectangle.getWidth();
}
/** The largest difference of any channel of any pixel between two images of the same size. */
inline int maxPixelDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    int worst = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst,
                                std::abs (p.getAlpha() - q.getAlpha()),
                                std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) });
        }
    }

    return worst;
}

/** Whether any pixel of the image inside the area is not fully transparent. */
inline bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;

    return false;
}
} // namespace korvan::test
