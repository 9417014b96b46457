/*
 * Builds the parameter list. For each operator it adds ratio, fine, gain, vel (except on the last
 * operator), level, an ADSR envelope and shape. It then adds a modulation amount for each operator
 * pair with the source above the destination, followed by the global controls. Each float
 * parameter pairs a display function with a parsing function. Parsing accepts only plain numbers
 * and keeps the result finite, so typed text cannot put NaN or infinity into a parameter.
 */
#include "processor/ParameterLayout.h"

#include <cmath>
#include <limits>

namespace ParameterText
{
juce::String ratioToText (float value, int)
{
    return juce::String ((double) value, 2);
}

juce::String centsToText (float value, int)
{
    return juce::String ((double) value, 1) + " ct";
}

juce::String decibelToText (float value, int)
{
    return juce::String ((double) value, 1) + " dB";
}

// Stored as 0 to 1 but shown as a percentage: 0.257 shows as "26%", and textToPercent turns "26%"
// back into 0.26.
juce::String percentToText (float value, int)
{
    return juce::String (juce::roundToInt (value * 100.0f)) + "%";
}

// Below one second the text stays in milliseconds, even when the count rounds up to 1000.
juce::String timeToText (float value, int)
{
    // For example, 0.25 shows as "250ms" and 1.5 as "1.50s".
    if (value < 1.0f)
        return juce::String (juce::roundToInt (value * 1000.0f)) + "ms";

    return juce::String ((double) value, 2) + "s";
}

namespace
{
    bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

// Only a sign, digits, a point and an exponent count: JUCE's own reader also takes "nan",
// "inf" and "infinity", and gathers an exponent's digits in an int that overflows from ten
// (significant) digits on. Such texts, like any text without a number at its start, give 0.
float textToNumber (const juce::String& text)
{
    // Example: "  -1.5e3x" skips the spaces, takes the sign, counts two mantissa digits and takes
    // the exponent "3", so only "-1.5e3" is parsed, giving -1500.
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto c = start;

    if (*c == '+' || *c == '-')
        ++c;

    int mantissaDigits = 0;
    for (; isAsciiDigit (*c); ++c)
        ++mantissaDigits;

    if (*c == '.')
        for (++c; isAsciiDigit (*c); ++c)
            ++mantissaDigits;

    // Covers "nan", "inf", "", "." and "-": none of them has a digit.
    if (mantissaDigits == 0)
        return 0.0f;

    auto end = c;

    if (*c == 'e' || *c == 'E')
    {
        auto e = c + 1;
        if (*e == '+' || *e == '-')
            ++e;

        const auto firstDigit = e;
        // Leading zeros in the exponent are not counted, so "1e0005" is accepted with one
        // significant digit.
        while (*e == '0')
            ++e;

        int significantDigits = 0;
        for (; isAsciiDigit (*e); ++e)
            ++significantDigits;

        // For example, "1e12345678901" gives 0 rather than reaching the overflowing reader.
        if (significantDigits >= 10)
            return 0.0f;

        // A bare "e" is dropped: in "2e" or "2e-" there is no digit after it, so only "2" is
        // parsed.
        if (e != firstDigit)
            end = e;
    }

    // The number alone, so JUCE's reader sees nothing but what was checked above.
    const auto number = (float) juce::String (start, end).getDoubleValue();

    // Beyond the float range the parameter limits the value anyway; keep it finite.
    if (! std::isfinite (number))
        return number > 0.0f ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();

    return number;
}

float textToPercent (const juce::String& text)
{
    return textToNumber (text) / 100.0f;
}

// "250 ms" gives 250 / 1000 = 0.25. "2s" gives 2, because parsing stops at the "s" and only the
// "ms" suffix divides. The suffix test ignores case and trailing spaces.
float textToTime (const juce::String& text)
{
    const auto number = textToNumber (text);

    if (text.trimEnd().endsWithIgnoreCase ("ms"))
        return number / 1000.0f;

    return number;
}
} // namespace ParameterText

namespace
{
using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;
using ToText = juce::String (*) (float, int);
using FromText = float (*) (const juce::String&);

// Pairs a display function with its inverse parser, so that typed text reads back in the same
// units it is shown in.
struct TextFormat
{
    ToText toText;
    FromText fromText;
};

const TextFormat ratioFormat { ParameterText::ratioToText, ParameterText::textToNumber };
const TextFormat centsFormat { ParameterText::centsToText, ParameterText::textToNumber };
const TextFormat decibelFormat { ParameterText::decibelToText, ParameterText::textToNumber };
const TextFormat percentFormat { ParameterText::percentToText, ParameterText::textToPercent };
const TextFormat timeFormat { ParameterText::timeToText, ParameterText::textToTime };

// start, end, interval and skew go straight into NormalisableRange, and symmetricSkew applies the
// skew on both sides of the range's centre. format refers to one of the file-level formats above,
// which outlive every parameter.
struct FloatTraits
{
    float start, end, interval, skew;
    bool symmetricSkew;
    float defaultValue;
    const TextFormat& format;
    const char* label = "";
};

// Every parameter id is created with version hint 0.
void addFloat (Parameters& parameters, const juce::String& id, const juce::String& name, const FloatTraits& traits)
{
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel (traits.label)
                                .withCategory (juce::AudioProcessorParameter::genericParameter)
                                .withStringFromValueFunction (traits.format.toText)
                                .withValueFromStringFunction (traits.format.fromText);

    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 0 },
        name,
        juce::NormalisableRange<float> (traits.start, traits.end, traits.interval, traits.skew, traits.symmetricSkew),
        traits.defaultValue,
        attributes));
}

// Choices default to index 0.
void addChoice (Parameters& parameters, const juce::String& id, const juce::String& name, const juce::StringArray& choices)
{
    parameters.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, 0));
}

// log10 (2): a quarter of the travel from the centre reaches 10 cents.
constexpr float fineSkew = 0.30102998f;

// 0.5 to 32 in steps of 0.01; a skew of 0.5 gives the low ratios more of the control's travel. The
// default is 1.
const FloatTraits ratioTraits { 0.5f, 32.0f, 0.01f, 0.5f, false, 1.0f, ratioFormat };
const FloatTraits fineTraits { -100.0f, 100.0f, 0.1f, fineSkew, true, 0.0f, centsFormat };
// The range bottom equals operatorGainFloorDb in the processor, so the lowest setting decodes to a
// gain of 0.
const FloatTraits gainTraits { -60.0f, 0.0f, 0.1f, 1.0f, false, 0.0f, decibelFormat };
// Differs from fullAmountTraits only in its default: 0 here, 1 there.
const FloatTraits amountTraits { 0.0f, 1.0f, 0.01f, 1.0f, false, 0.0f, percentFormat };
const FloatTraits fullAmountTraits { 0.0f, 1.0f, 0.01f, 1.0f, false, 1.0f, percentFormat };
// All three envelope times run from 1 ms to 5 s in 1 ms steps and differ only in their defaults.
const FloatTraits attackTraits { 0.001f, 5.0f, 0.001f, 0.5f, false, 0.005f, timeFormat };
const FloatTraits decayTraits { 0.001f, 5.0f, 0.001f, 0.5f, false, 0.3f, timeFormat };
const FloatTraits releaseTraits { 0.001f, 5.0f, 0.001f, 0.5f, false, 0.01f, timeFormat };

// An interval of 0 makes glide continuous between 0 and 2 s.
const FloatTraits glideTraits { 0.0f, 2.0f, 0.0f, 0.5f, false, 0.0f, timeFormat };
const FloatTraits reverbSizeTraits { 0.1f, 10.0f, 0.01f, 0.5f, false, 2.5f, timeFormat, " s" };
// -60 to +6 dB; a skew of 2 gives the top of the range more of the travel.
const FloatTraits masterTraits { -60.0f, 6.0f, 0.1f, 2.0f, false, 0.0f, decibelFormat };

juce::String operatorName (const char* word, int operatorNumber)
{
    return juce::String (word) + " " + juce::String (operatorNumber);
}
} // namespace

// The layout must match cacheParameterPointers: both skip the last operator's vel, and both use
// the same id functions.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIds;
    Parameters parameters;

    for (int n = 1; n <= id::numOperators; ++n)
    {
        auto levelTraits = amountTraits;
        // Only operator 1 defaults to full level, so a fresh sound plays that operator alone.
        levelTraits.defaultValue = n == 1 ? 1.0f : 0.0f;

        addFloat (parameters, id::op (n, id::ratio), operatorName ("Ratio", n), ratioTraits);
        addFloat (parameters, id::op (n, id::fine), operatorName ("Fine", n), fineTraits);
        addFloat (parameters, id::op (n, id::gain), operatorName ("Gain", n), gainTraits);

        if (n != id::numOperators)
            addFloat (parameters, id::op (n, id::vel), operatorName ("Vel", n), fullAmountTraits);

        addFloat (parameters, id::op (n, id::level), operatorName ("Level", n), levelTraits);
        addFloat (parameters, id::op (n, id::attack), operatorName ("Attack", n), attackTraits);
        addFloat (parameters, id::op (n, id::decay), operatorName ("Decay", n), decayTraits);
        addFloat (parameters, id::op (n, id::sustain), operatorName ("Sustain", n), fullAmountTraits);
        addFloat (parameters, id::op (n, id::release), operatorName ("Release", n), releaseTraits);
        addChoice (parameters, id::op (n, id::shape), operatorName ("Shape", n), ParameterChoices::shapes);
    }

    // For n operators this adds n(n-1)/2 amounts, all defaulting to 0.
    for (int source = 2; source <= id::numOperators; ++source)
        for (int destination = 1; destination < source; ++destination)
            addFloat (parameters,
                      id::mod (source, destination),
                      "Mod " + juce::String (source) + "->" + juce::String (destination),
                      amountTraits);

    // The processor treats a choice index above 0.5 as mono; the default is index 0.
    addChoice (parameters, id::mode, "Mode", ParameterChoices::modes);
    addFloat (parameters, id::glide, "Glide", glideTraits);
    addFloat (parameters, id::drift, "Drift", amountTraits);
    addChoice (parameters, id::chorusType, "Chorus Type", ParameterChoices::chorusTypes);
    addFloat (parameters, id::chorusMix, "Chorus Mix", amountTraits);
    addFloat (parameters, id::reverbMix, "Rev Wet", amountTraits);
    addFloat (parameters, id::reverbSize, "Rev Size", reverbSizeTraits);
    addFloat (parameters, id::masterOut, "Master Out", masterTraits);
    addFloat (parameters, id::feedback, "Op 6 Feedback", amountTraits);

    // The layout takes ownership of every parameter in the vector.
    return { parameters.begin(), parameters.end() };
}
