/*
 * Checks that the parameter layout, hosted in a ParameterStateHost, exposes 83 parameters in a
 * fixed order with the expected ranges, names, labels, defaults and choice lists. It also checks
 * that the ParameterText functions write values with their units and read typed text back. The
 * expected ids and float rows are built here, apart from the layout code, and compared against
 * host.apvts. The fixture's helpers pass through each parameter's own normalised conversion, so
 * the text tests exercise the layout and the text functions together. Later tests drive a real
 * slider attachment and inspect the saved state tree.
 */
#include "processor/ParameterLayout.h"
#include "support/ParameterStateHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// The processor's parameter order, written out independently of the layout code.
std::vector<juce::String> expectedIds()
{
    // Six operators with ten suffixes each, less op_6_vel, give 59 ids; the 24 listed after them
    // bring the total to 83.
    std::vector<juce::String> ids;
    for (int n = 1; n <= 6; ++n)
        for (auto suffix : { "ratio", "fine", "gain", "vel", "level", "attack", "decay", "sustain", "release", "shape" })
            if (! (n == 6 && juce::String (suffix) == "vel"))
                ids.push_back ("op_" + juce::String (n) + "_" + suffix);

    // The 15 modulation pairs come first, source above destination, and then the nine global
    // parameters in layout order.
    for (auto id : { "mod_2_1", "mod_3_1", "mod_3_2", "mod_4_1", "mod_4_2", "mod_4_3", "mod_5_1", "mod_5_2", "mod_5_3", "mod_5_4", "mod_6_1", "mod_6_2", "mod_6_3", "mod_6_4", "mod_6_5", "mode", "glide", "drift", "chorus_type", "chorus_mix", "reverb_mix", "reverb_size", "master_out", "op_6_feedback" })
        ids.push_back (id);

    return ids;
}

// One expected AudioParameterFloat; the id, name and label pointers must stay valid for as long as
// the row is compared.
struct FloatRow
{
    const char* id;
    const char* name;
    float start, end, interval, skew;
    bool symmetric;
    float defaultValue;
    const char* label;
};

// Builds 75 rows, one for each float parameter: nine per operator for operators 1 to 5 and eight
// for operator 6, then 15 modulation amounts, then seven globals.
std::vector<FloatRow> expectedFloatRows()
{
    // Operator names are built at run time; keep them alive for the rows' pointers.
    static std::vector<juce::String> storage;
    // Clearing the static storage leaves the pointers in any earlier call's rows dangling, so only
    // the latest result may be used. The 136 names stored stay under the 200 reserved, so the
    // vector never reallocates while rows are built.
    storage.clear();
    storage.reserve (200);
    // Stores the string and hands back a pointer to the stored copy's text, which outlives the
    // temporary passed in.
    auto keep = [] (const juce::String& s)
    { return storage.emplace_back (s).toRawUTF8(); };

    std::vector<FloatRow> rows;
    for (int n = 1; n <= 6; ++n)
    {
        const auto num = juce::String (n);
        auto add = [&] (const char* suffix, const char* word, float start, float end, float interval, float skew, bool symmetric, float def)
        {
            rows.push_back ({ keep ("op_" + num + "_" + suffix), keep (juce::String (word) + " " + num), start, end, interval, skew, symmetric, def, "" });
        };
        add ("ratio", "Ratio", 0.5f, 32.0f, 0.01f, 0.5f, false, 1.0f);
        // The symmetric skew keeps 0 cents at normalised 0.5; the skew test below checks that 0.25
        // and 0.75 land near -10 and +10.
        add ("fine", "Fine", -100.0f, 100.0f, 0.1f, 0.30102998f, true, 0.0f);
        add ("gain", "Gain", -60.0f, 0.0f, 0.1f, 1.0f, false, 0.0f);
        if (n < 6)
            add ("vel", "Vel", 0.0f, 1.0f, 0.01f, 1.0f, false, 1.0f);
        // Only operator 1 sounds by default, so its level starts at 1 and every other operator's
        // level starts at 0.
        add ("level", "Level", 0.0f, 1.0f, 0.01f, 1.0f, false, n == 1 ? 1.0f : 0.0f);
        add ("attack", "Attack", 0.001f, 5.0f, 0.001f, 0.5f, false, 0.005f);
        add ("decay", "Decay", 0.001f, 5.0f, 0.001f, 0.5f, false, 0.3f);
        add ("sustain", "Sustain", 0.0f, 1.0f, 0.01f, 1.0f, false, 1.0f);
        add ("release", "Release", 0.001f, 5.0f, 0.001f, 0.5f, false, 0.01f);
    }

    // One amount for each source s modulating each lower-numbered destination d, which makes
    // 1+2+3+4+5 = 15 rows.
    for (int s = 2; s <= 6; ++s)
        for (int d = 1; d < s; ++d)
            rows.push_back ({ keep ("mod_" + juce::String (s) + "_" + juce::String (d)),
                              keep ("Mod " + juce::String (s) + "->" + juce::String (d)),
                              0.0f,
                              1.0f,
                              0.01f,
                              1.0f,
                              false,
                              0.0f,
                              "" });

    // An interval of 0 leaves glide continuous, with no step to snap to.
    rows.push_back ({ "glide", "Glide", 0.0f, 2.0f, 0.0f, 0.5f, false, 0.0f, "" });
    rows.push_back ({ "drift", "Drift", 0.0f, 1.0f, 0.01f, 1.0f, false, 0.0f, "" });
    rows.push_back ({ "chorus_mix", "Chorus Mix", 0.0f, 1.0f, 0.01f, 1.0f, false, 0.0f, "" });
    rows.push_back ({ "reverb_mix", "Rev Wet", 0.0f, 1.0f, 0.01f, 1.0f, false, 0.0f, "" });
    // reverb_size is the only float with a non-empty label.
    rows.push_back ({ "reverb_size", "Rev Size", 0.1f, 10.0f, 0.01f, 0.5f, false, 2.5f, " s" });
    rows.push_back ({ "master_out", "Master Out", -60.0f, 6.0f, 0.1f, 2.0f, false, 0.0f, "" });
    rows.push_back ({ "op_6_feedback", "Op 6 Feedback", 0.0f, 1.0f, 0.01f, 1.0f, false, 0.0f, "" });
    return rows;
}

class ParameterLayoutTest : public ::testing::Test
{
protected:
    ParameterStateHost host;

    // EXPECT_NE reports a missing id but lets the test go on, so callers pass only ids that are in
    // the layout.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = host.apvts.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    juce::String text (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // getText takes a normalised value, so the plain value is converted through the
        // parameter's own range first.
        return p.getText (p.convertTo0to1 (value), 0);
    }

    // The plain value the parameter takes for a typed text, limited to its range.
    float valueFor (const juce::String& id, const juce::String& typed)
    {
        auto& p = parameter (id);
        // getValueForText returns a normalised value; converting it back applies the range's
        // limits and its step.
        return p.convertFrom0to1 (p.getValueForText (typed));
    }
};
} // namespace

TEST_F (ParameterLayoutTest, HoldsTheParametersInTheProcessorsOrder)
{
    const auto& parameters = host.getParameters();
    const auto ids = expectedIds();
    // Both sizes are asserted before the loop so that ids can be indexed by every parameter index.
    ASSERT_EQ (parameters.size(), 83);
    ASSERT_EQ (ids.size(), 83u);

    for (int i = 0; i < parameters.size(); ++i)
    {
        // Only the ID-bearing subclass exposes paramID, and every parameter in the layout is
        // expected to be one.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, ids[(size_t) i]) << "index " << i;
        EXPECT_EQ (withId->getVersionHint(), 0);
        EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (withId->isAutomatable());
        EXPECT_FALSE (withId->isMetaParameter());
    }

    EXPECT_EQ (host.apvts.getParameter ("op_6_vel"), nullptr);
    // Operators 1 to 5 take ten slots each, so operator 6 starts at 50. With no vel its shape is
    // ninth, at 58, the mods fill 59 to 73, mode is 74 and op_6_feedback is last at 82.
    EXPECT_EQ (host.apvts.getParameter ("op_6_ratio")->getParameterIndex(), 50);
    EXPECT_EQ (host.apvts.getParameter ("op_6_shape")->getParameterIndex(), 58);
    EXPECT_EQ (host.apvts.getParameter ("mod_2_1")->getParameterIndex(), 59);
    EXPECT_EQ (host.apvts.getParameter ("mode")->getParameterIndex(), 74);
    EXPECT_EQ (host.apvts.getParameter ("op_6_feedback")->getParameterIndex(), 82);
}

TEST_F (ParameterLayoutTest, FloatParametersHaveTheirRangesNamesLabelsAndDefaults)
{
    const auto rows = expectedFloatRows();
    ASSERT_EQ (rows.size(), 83u - 8u); // six shapes, mode and chorus type are choices

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (host.apvts.getParameter (row.id));
        ASSERT_NE (p, nullptr);
        // A length limit of 100 is long enough to return every name untruncated.
        EXPECT_EQ (p->getName (100), juce::String (row.name));
        EXPECT_EQ (p->getLabel(), juce::String (row.label));

        const auto& range = p->getNormalisableRange();
        // Exact float comparison is intended here, since the rows use the same literals as the
        // layout.
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, row.interval);
        EXPECT_EQ (range.skew, row.skew);
        EXPECT_EQ (range.symmetricSkew, row.symmetric);

        // The default is checked three ways: the typed value, the normalised default mapped back
        // through the range, and the raw atomic value the audio side reads.
        EXPECT_NEAR (p->get(), row.defaultValue, 1.0e-6f);
        EXPECT_NEAR (range.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), row.defaultValue, 1.0e-5f);
        EXPECT_NEAR (host.apvts.getRawParameterValue (row.id)->load(), row.defaultValue, 1.0e-5f);
    }
}

TEST_F (ParameterLayoutTest, ChoiceParametersListTheirChoicesAndStartAtTheFirst)
{
    // All six operator shapes share this five-item list.
    const juce::StringArray shapes { "Sine", "Triangle", "Saw", "Square", "Noise" };
    const std::vector<std::tuple<juce::String, juce::String, juce::StringArray>> choices {
        { "op_1_shape", "Shape 1", shapes },
        { "op_2_shape", "Shape 2", shapes },
        { "op_3_shape", "Shape 3", shapes },
        { "op_4_shape", "Shape 4", shapes },
        { "op_5_shape", "Shape 5", shapes },
        { "op_6_shape", "Shape 6", shapes },
        { "mode", "Mode", { "Poly", "Mono" } },
        { "chorus_type", "Chorus Type", { "I", "II", "I+II" } },
    };

    for (const auto& [id, name, list] : choices)
    {
        SCOPED_TRACE (id);
        auto* p = dynamic_cast<juce::AudioParameterChoice*> (host.apvts.getParameter (id));
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), name);
        EXPECT_EQ (p->choices, list);
        // Every choice parameter starts at index 0, so its raw value is 0 and its text is the
        // first choice.
        EXPECT_EQ (p->getIndex(), 0);
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_EQ (p->getCurrentValueAsText(), list[0]);
        EXPECT_EQ (host.apvts.getRawParameterValue (id)->load(), 0.0f);
    }
}

// Each formatter takes a plain value and a maximum length. Times below one second are written as
// whole milliseconds, times from one second up as seconds with two decimals, and fractions as
// whole percents.
TEST (ParameterText, ValuesAreWrittenWithTheirUnits)
{
    using namespace ParameterText;
    using Format = juce::String (*) (float, int);
    const std::vector<std::tuple<Format, float, const char*>> cases {
        { timeToText, 0.005f, "5ms" },
        { timeToText, 0.3f, "300ms" },
        { timeToText, 0.01f, "10ms" },
        { timeToText, 0.0f, "0ms" },
        { timeToText, 0.9996f, "1000ms" }, // stays in milliseconds below one second
        { timeToText, 1.0f, "1.00s" },
        { timeToText, 2.5f, "2.50s" },
        { timeToText, 10.0f, "10.00s" },
        { percentToText, 1.0f, "100%" },
        { percentToText, 0.5f, "50%" },
        { percentToText, 0.0f, "0%" },
        { ratioToText, 1.0f, "1.00" },
        { ratioToText, 32.0f, "32.00" },
        { centsToText, 0.0f, "0.0 ct" },
        { centsToText, -12.5f, "-12.5 ct" },
        { decibelToText, -60.0f, "-60.0 dB" },
        { decibelToText, 6.0f, "6.0 dB" },
    };

    for (const auto& [format, value, expected] : cases)
        EXPECT_EQ (format (value, 0), juce::String (expected)) << value;
}

// Choice values are given as plain indices; for example, index 2 of the shapes is "Saw".
TEST_F (ParameterLayoutTest, EachParameterShowsItsValueInItsOwnFormat)
{
    const std::vector<std::tuple<const char*, float, const char*>> cases {
        { "op_1_ratio", 2.0f, "2.00" },
        { "op_4_fine", 0.0f, "0.0 ct" },
        { "op_2_gain", -6.0f, "-6.0 dB" },
        { "op_5_vel", 0.5f, "50%" },
        { "op_6_level", 0.25f, "25%" },
        { "op_3_attack", 0.25f, "250ms" },
        { "op_3_decay", 2.0f, "2.00s" },
        { "op_1_sustain", 0.75f, "75%" },
        { "op_6_release", 0.5f, "500ms" },
        { "mod_6_5", 0.5f, "50%" },
        { "glide", 0.5f, "500ms" },
        { "drift", 1.0f, "100%" },
        { "chorus_mix", 0.5f, "50%" },
        { "reverb_mix", 0.25f, "25%" },
        { "reverb_size", 10.0f, "10.00s" },
        { "master_out", 6.0f, "6.0 dB" },
        { "op_6_feedback", 0.5f, "50%" },
        { "op_2_shape", 2.0f, "Saw" },
        { "mode", 1.0f, "Mono" },
        { "chorus_type", 2.0f, "I+II" },
    };

    for (const auto& [id, value, expected] : cases)
        EXPECT_EQ (text (id, value), juce::String (expected)) << id << " " << value;
}

TEST (ParameterText, CountsAreRoundedFromSinglePrecisionProducts)
{
    using namespace ParameterText;
    // 0.0005f * 1000 is exactly one half in floats, and JUCE rounds a half to the even count.
    EXPECT_EQ (timeToText (0.0005f, 0), "0ms");
    EXPECT_EQ (timeToText (0.0025f, 0), "2ms");
    EXPECT_EQ (timeToText (0.0015f, 0), "2ms");
    EXPECT_EQ (percentToText (0.005f, 0), "0%");
    EXPECT_EQ (percentToText (0.999f, 0), "100%");
    // A length limit of 7 does not shorten the result: 0.994 is written as "99%".
    EXPECT_EQ (percentToText (0.994f, 7), "99%");
    // Ratios keep two decimals, so 8.375 is written as "8.38".
    EXPECT_EQ (ratioToText (8.375f, 0), "8.38");
    EXPECT_EQ (ratioToText (0.999f, 0), "1.00");
    EXPECT_EQ (centsToText (-0.04f, 0), "-0.0 ct");
    EXPECT_EQ (timeToText (1.0f, 1), "1.00s"); // the length limit is ignored
}

// A number typed without a unit is read in the parameter's own unit. For op_1_attack, "500" means
// 500 seconds, which the range limits to 5; for op_1_level, "50" means 50 percent. Text with no
// number reads as 0 and is raised to the range's start, as with "abc" on op_1_attack, which gives
// 0.001.
TEST_F (ParameterLayoutTest, TypedTextIsReadBackAndLimitedToTheRange)
{
    const std::vector<std::tuple<const char*, const char*, float>> cases {
        { "op_1_attack", "300ms", 0.3f },
        { "op_1_attack", "300 MS", 0.3f },
        { "op_1_attack", "300ms   ", 0.3f },
        { "reverb_size", "2.5s", 2.5f },
        { "reverb_size", "2.5", 2.5f },
        { "op_1_attack", "500", 5.0f },
        { "op_1_attack", "abc", 0.001f },
        { "reverb_size", "abc", 0.1f },
        { "glide", "1.5s", 1.5f },
        { "op_1_level", "50", 0.5f },
        { "op_1_level", "50%", 0.5f },
        { "op_1_level", "0.5", 0.01f }, // 0.005, snapped to the range's step
        { "op_1_level", "250%", 1.0f },
        { "op_1_gain", "-6dB", -6.0f },
        { "master_out", "-6dB", -6.0f },
        { "master_out", "-100", -60.0f },
        { "op_1_fine", "12.5 ct", 12.5f },
        { "op_1_ratio", "  3.5", 3.5f },
        { "op_1_ratio", "x", 0.5f },
    };

    for (const auto& [id, typed, expected] : cases)
        EXPECT_NEAR (valueFor (id, typed), expected, 1.0e-5f) << id << " '" << typed << "'";

    // textToTime returns seconds and textToPercent returns a fraction; both are compared exactly
    // against the same float division.
    EXPECT_EQ (ParameterText::textToTime ("300ms"), 300.0f / 1000.0f);
    EXPECT_EQ (ParameterText::textToPercent ("0.5"), 0.5f / 100.0f);
    // Because "ms" is not at the end of the text, the 2 is taken as seconds.
    EXPECT_EQ (ParameterText::textToTime ("2ms later"), 2.0f); // "ms" must end the text
}

// Every text format reads the number a text starts with and nothing else: JUCE's own reader
// would take "nan" and "inf", and overflow on an exponent of ten digits.
TEST_F (ParameterLayoutTest, EveryFormatReadsOnlyTheNumberATextStartsWith)
{
    constexpr auto largest = std::numeric_limits<float>::max();
    // An exponent of up to nine significant digits saturates to plus or minus the largest float,
    // or underflows to zero. An exponent with ten or more significant digits makes the whole text
    // read as 0.
    const std::pair<const char*, float> texts[] = {
        { "12.5", 12.5f },
        { "  -6dB", -6.0f },
        { "+3", 3.0f },
        { ".5", 0.5f },
        { "5.", 5.0f },
        { "1e2", 100.0f },
        { "2.5E-1 s", 0.25f },
        { "1e", 1.0f },
        { "1e+x", 1.0f },
        { "1e0000000002", 100.0f }, // leading zeros of an exponent do not count
        { "300 ms", 300.0f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "-", 0.0f },
        { ".", 0.0f },
        { "e5", 0.0f },
        { "nan", 0.0f },
        { "NaN", 0.0f },
        { "-nan", 0.0f },
        { "inf", 0.0f },
        { "-inf", 0.0f },
        { "Infinity", 0.0f },
        { "infinity ms", 0.0f },
        { "1e9999999999", 0.0f },
        { "-2e-12345678901", 0.0f },
        { "1e999999999", largest }, // past the float range, still a number: the range limits it
        { "-1e39", -largest },
        { "1e-999999999", 0.0f },
    };

    const auto endsInMs = [] (const juce::String& text)
    { return text.trimEnd().endsWithIgnoreCase ("ms"); };

    // Each entry maps a parsed number to the plain value its parameter should receive. Percent
    // parameters divide by 100, and reverb_size divides by 1000 only when the text ends in "ms".
    const std::vector<std::pair<const char*, std::function<float (const juce::String&, float)>>> formats {
        { "op_2_ratio", [] (const juce::String&, float n)
          { return n; } },
        { "op_2_fine", [] (const juce::String&, float n)
          { return n; } },
        { "master_out", [] (const juce::String&, float n)
          { return n; } },
        { "chorus_mix", [] (const juce::String&, float n)
          { return n / 100.0f; } },
        { "reverb_size", [&] (const juce::String& t, float n)
          { return endsInMs (t) ? n / 1000.0f : n; } },
    };

    for (const auto& [text, number] : texts)
    {
        SCOPED_TRACE (juce::String ("'") + text + "'");
        // textToNumber gives 0 for any text that does not start with an ordinary finite-syntax
        // number, including nan and infinity spellings.
        EXPECT_EQ (ParameterText::textToNumber (text), number);

        for (const auto& [id, expected] : formats)
        {
            SCOPED_TRACE (id);
            auto& p = parameter (id);
            const auto normalised = p.getValueForText (text);
            EXPECT_TRUE (std::isfinite (normalised));
            // Exact equality with the expected value's normalised form shows that the parameter's
            // text reader goes through textToNumber and nothing else.
            EXPECT_EQ (normalised, p.convertTo0to1 (expected (text, number)));
        }
    }

    // The unit-aware readers reject nan and inf just as textToNumber does, even when a valid unit
    // follows.
    EXPECT_EQ (ParameterText::textToTime ("nan ms"), 0.0f);
    EXPECT_EQ (ParameterText::textToPercent ("inf%"), 0.0f);
}

// What a musician types into a value box reaches the parameter through JUCE's attachment.
TEST_F (ParameterLayoutTest, TypingANonNumberIntoAValueBoxLeavesTheParameterFinite)
{
    for (const auto* id : { "op_1_ratio", "op_1_fine", "op_1_gain", "op_1_level", "op_1_attack" })
    {
        // A slider with a text box below creates a Label child, and that label is the value box a
        // user types into.
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow);
        slider.setBounds (0, 0, 200, 60);
        juce::AudioProcessorValueTreeState::SliderAttachment attachment (host.apvts, id, slider);
        auto& p = parameter (id);

        juce::Label* valueBox = nullptr;
        // If there are several Label children, the last one found is used.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;
        ASSERT_NE (valueBox, nullptr);

        // "4" comes last so the check after the loop can show that a valid number does get
        // through.
        for (const char* typed : { "nan", "inf", "-inf", "Infinity", "1e9999999999", "4" })
        {
            SCOPED_TRACE (juce::String (id) + " '" + typed + "'");
            // What the box's editor does when return is pressed (it needs a window to open).
            valueBox->setText (typed, juce::sendNotificationSync);

            EXPECT_TRUE (std::isfinite (p.getValue()));
            EXPECT_TRUE (std::isfinite (host.apvts.getRawParameterValue (id)->load()));
            EXPECT_TRUE (std::isfinite (slider.getValue()));
        }

        // The last text, a plain number, did arrive: the box really reaches the parameter.
        EXPECT_EQ (p.getValue(), p.getValueForText ("4"));
    }
}

TEST_F (ParameterLayoutTest, SkewedRangesPutTheirTravelWhereItIsNeeded)
{
    const auto& fine = parameter ("op_3_fine").getNormalisableRange();
    EXPECT_NEAR (fine.convertFrom0to1 (0.5f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (fine.convertFrom0to1 (0.75f), 10.0f, 1.0e-3f);
    EXPECT_NEAR (fine.convertFrom0to1 (0.25f), -10.0f, 1.0e-3f);

    // With skew 0.5, the midpoint maps to 0.5 + 31.5 × 0.5² = 8.375.
    EXPECT_NEAR (parameter ("op_1_ratio").getNormalisableRange().convertFrom0to1 (0.5f), 8.375f, 1.0e-4f);
    // With skew 2, the midpoint maps to -60 + 66 × √0.5, which is about -13.33 dB.
    EXPECT_NEAR (parameter ("master_out").getNormalisableRange().convertFrom0to1 (0.5f), -13.33f, 0.01f);
    // Glide's skew of 0.5 with a range of 0 to 2 puts 0.5 s at the midpoint: 2 × 0.25.
    EXPECT_NEAR (parameter ("glide").convertFrom0to1 (0.5f), 0.5f, 1.0e-6f);
}

TEST_F (ParameterLayoutTest, FreshStateHoldsTheDefaultSound)
{
    auto state = host.apvts.copyState();
    EXPECT_EQ (state.getType().toString(), "Parameters");
    // The state holds one child per parameter.
    EXPECT_EQ (state.getNumChildren(), 83);

    // The children come in ascending order of id.
    for (int i = 1; i < state.getNumChildren(); ++i)
        EXPECT_LT (state.getChild (i - 1)["id"].toString().compare (state.getChild (i)["id"].toString()), 0);

    // "chorus_mix" sorts before "chorus_type", and "reverb_size" after "reverb_mix", which makes
    // them the first and last ids.
    EXPECT_EQ (state.getChild (0)["id"].toString(), "chorus_mix");
    EXPECT_EQ (state.getChild (82)["id"].toString(), "reverb_size");
    // The fresh state holds the default as normalised and back, not snapped to the step.
    EXPECT_NEAR (state.getChildWithProperty ("id", "reverb_size")["value"].toString().getDoubleValue(), 2.5, 1.0e-6);
    EXPECT_EQ (state.getChildWithProperty ("id", "op_1_attack")["value"].toString(), "0.005000000353902578");
}
