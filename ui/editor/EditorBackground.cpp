/*
 * Builds one opaque picture of the face artwork for each editor size and pixel scale, and paint
 * then only copies it. imageFor fills black, clips to the face and lays the artwork over a canvas
 * slightly taller than the face. Mild reductions use the renderer's high-quality resampling.
 * Larger ones go through areaAverage, which builds weight spans for the columns and rows, reduces
 * each needed source row across once and then sums the rows down. setArtwork empties the cache, so
 * the next imageFor draws again.
 */
#include "ui/editor/EditorBackground.h"

#include <cmath>
#include <vector>

namespace
{
// Source pixels a run of output pixels covers, with the share of each.
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// Example: with step 2.5 over a 10-pixel source, output 1 runs from 2.5 to 5.0, so first is 2, and
// the raw shares 0.5, 1 and 1 become 0.2, 0.4 and 0.4 once divided by their total. first is
// clamped to the last pixel, and s stays below to, which is at most sourceSize, so each index read
// lies inside the source.
std::vector<Span> spans (int outputs, float step, int sourceSize)
{
    std::vector<Span> result ((size_t) outputs);
    for (int i = 0; i < outputs; ++i)
    {
        const auto from = (float) i * step;
        const auto to = juce::jmin ((float) sourceSize, from + step);
        auto& span = result[(size_t) i];
        span.first = juce::jmin (sourceSize - 1, (int) std::floor (from));
        for (int s = span.first; (float) s < to; ++s)
            span.weights.push_back (juce::jmin (to, (float) s + 1.0f) - juce::jmax (from, (float) s));

        // After normalising, a span's weights sum to 1, or are all zero when the total is not
        // positive. The averages below therefore stay within 0 to 255, and the byte casts at the
        // end cannot wrap.
        auto total = 0.0f;
        for (auto w : span.weights)
            total += w;
        for (auto& w : span.weights)
            w = total > 0.0f ? w / total : 0.0f;
    }
    return result;
}

// The red, green and blue of a pixel of an RGB or ARGB image (the artwork is opaque).
inline void readPixel (const juce::uint8* p, juce::Image::PixelFormat format, float* rgb)
{
    if (format == juce::Image::RGB)
    {
        const auto* px = reinterpret_cast<const juce::PixelRGB*> (p);
        rgb[0] = px->getRed();
        rgb[1] = px->getGreen();
        rgb[2] = px->getBlue();
    }
    else
    {
        const auto* px = reinterpret_cast<const juce::PixelARGB*> (p);
        rgb[0] = px->getRed();
        rgb[1] = px->getGreen();
        rgb[2] = px->getBlue();
    }
}

// Each output pixel the average of the source area it covers: step source pixels a side.
// Each source row is reduced across once, then the rows are summed down.
juce::Image areaAverage (const juce::Image& source, int outWidth, int outHeight, float stepX, float stepY)
{
    // Any other format, such as a single-channel image, is converted to ARGB so that readPixel
    // only meets the two layouts it handles.
    const auto image = source.getFormat() == juce::Image::RGB || source.getFormat() == juce::Image::ARGB ? source : source.convertedToFormat (juce::Image::ARGB);
    juce::Image result (juce::Image::RGB, outWidth, outHeight, false);
    const auto columns = spans (outWidth, stepX, image.getWidth());
    const auto rows = spans (outHeight, stepY, image.getHeight());

    const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const auto format = image.getFormat();

    std::vector<float> across ((size_t) outWidth * 3), sum ((size_t) outWidth * 3);
    // acrossRow names the source row whose column reduction is currently held in across; -1 means
    // none yet.
    int acrossRow = -1;

    const auto reduceRow = [&] (int sy)
    {
        // Adjacent output rows often share a boundary source row, and this check skips reducing
        // that row twice. With a step of 2.97, the row from 2.97 to 5.94 and the next one both
        // touch source row 5.
        if (sy == acrossRow)
            return;
        acrossRow = sy;
        const auto* line = in.getLinePointer (sy);
        for (int x = 0; x < outWidth; ++x)
        {
            const auto& column = columns[(size_t) x];
            float c[3] {}, px[3];
            for (size_t k = 0; k < column.weights.size(); ++k)
            {
                readPixel (line + (column.first + (int) k) * in.pixelStride, format, px);
                c[0] += column.weights[k] * px[0];
                c[1] += column.weights[k] * px[1];
                c[2] += column.weights[k] * px[2];
            }
            std::copy (c, c + 3, across.begin() + x * 3);
        }
    };

    for (int y = 0; y < outHeight; ++y)
    {
        std::fill (sum.begin(), sum.end(), 0.0f);
        const auto& row = rows[(size_t) y];

        for (size_t r = 0; r < row.weights.size(); ++r)
        {
            reduceRow (row.first + (int) r);
            const auto w = row.weights[r];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * across[i];
        }

        auto* line = out.getLinePointer (y);
        for (int x = 0; x < outWidth; ++x)
        {
            const auto* c = &sum[(size_t) x * 3];
            // Alpha is forced to 255 so the output stays opaque, and each channel is rounded
            // rather than truncated.
            reinterpret_cast<juce::PixelRGB*> (line + x * out.pixelStride)->setARGB (255, (juce::uint8) juce::roundToInt (c[0]), (juce::uint8) juce::roundToInt (c[1]), (juce::uint8) juce::roundToInt (c[2]));
        }
    }

    return result;
}
} // namespace

void EditorBackground::setArtwork (const juce::Image& newArtwork)
{
    artwork = newArtwork;
    cached = {};
    cachedFace = {};
}

// Cached by pixel size, face rectangle and scale; a hit returns the stored picture at once. The
// returned reference is to the member itself, so its content changes when a later call redraws.
const juce::Image& EditorBackground::imageFor (const EditorLayout& layout, int pixelWidth, int pixelHeight, float pixelScale)
{
    if (cached.isValid() && cached.getWidth() == pixelWidth && cached.getHeight() == pixelHeight && cachedFace == layout.face() && cachedScale == pixelScale)
        return cached;

    // Zero or negative sizes become 1, so an image can still be made.
    cached = juce::Image (juce::Image::RGB, juce::jmax (1, pixelWidth), juce::jmax (1, pixelHeight), false);
    cachedFace = layout.face();
    cachedScale = pixelScale;
    ++renders;

    juce::Graphics g (cached);
    g.fillAll (juce::Colour (fillColour));

    // Without artwork, or with an empty face, only the black fill remains.
    if (artwork.isValid() && ! layout.face().isEmpty())
    {
        const auto face = layout.face().toFloat() * pixelScale;
        // The canvas is taller than the face by canvasHeightRatio; the clip below cuts its lower
        // strip off at the face's bottom edge.
        const auto canvas = face.withHeight (face.getHeight() * canvasHeightRatio);
        g.reduceClipRegion (face.getSmallestIntegerContainer());

        const auto stepX = (float) artwork.getWidth() / canvas.getWidth();
        const auto stepY = (float) artwork.getHeight() / canvas.getHeight();

        // Worked numbers with the 3077 x 2000 artwork: at the default 1036 x 665 face and scale 1
        // the canvas is 1036 x about 673.7, so both steps are about 2.97 and areaAverage runs. On
        // a 2x screen the canvas doubles, the steps fall to about 1.49, and resampling is used
        // instead.
        if (stepX < maxResampledReduction && stepY < maxResampledReduction)
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (artwork, canvas, juce::RectanglePlacement::stretchToFit);
        }
        else
        {
            // The output size is the canvas rounded up, so the reduced picture covers the whole
            // canvas. It is placed at the face's truncated corner, and the clip trims what lies
            // beyond.
            const auto reduced = areaAverage (artwork, (int) std::ceil (canvas.getWidth()), (int) std::ceil (canvas.getHeight()), stepX, stepY);
            g.drawImageAt (reduced, (int) face.getX(), (int) face.getY());
        }
    }

    return cached;
}

void EditorBackground::paint (juce::Graphics& g, const EditorLayout& layout, int editorWidth, int editorHeight)
{
    // Draw at the pixels the context really writes (a snapshot at twice the size, a HiDPI
    // screen), so the copy is never stretched.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& image = imageFor (layout, juce::roundToInt ((float) editorWidth * pixelScale), juce::roundToInt ((float) editorHeight * pixelScale), pixelScale);

    if (pixelScale == 1.0f)
        g.drawImageAt (image, 0, 0);
    else
        g.drawImage (image, { 0.0f, 0.0f, (float) editorWidth, (float) editorHeight }, juce::RectanglePlacement::stretchToFit);
}
