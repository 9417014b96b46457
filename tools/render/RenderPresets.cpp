// Plays every factory preset through a real processor, one note suited to what the sound is for,
// and writes a WAV and a spectrogram per preset into a folder, plus one contact sheet of all of
// them. Prints each sound's peak, DC, decay and sustain and names the bounds a sound breaks.
//
//   tools/render_presets.sh
//   build/korvan_render_presets [renders folder] [contact sheet PNG] [preset names...]
//
// Given preset names, renders only those and leaves the contact sheet alone.

#include "support/PresetAudition.h"
#include "Spectrogram.h"

#include <BinaryData.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#include <map>

namespace
{
// Holds one preset's results as main fills them in; the same record then feeds the printed table,
// the preset's WAV and spectrogram, and the contact sheets. broken starts with what brokenBounds
// finds, and main appends the played-peak and soft-velocity failures to it.
struct Rendered
{
    // The factory name from the processor's preset manager; it also names the output files and,
    // with "_kvprst" appended, finds the embedded preset resource.
    juce::String name;
    PresetAudition::Kind kind;
    PresetAudition::Plan plan;
    PresetAudition::Take take;
    PresetAudition::Measures measures;
    juce::StringArray broken;
    float softerDb = 0.0f; // keys: the peak at the soft velocity, relative to velocity 100
    bool chord = false; // played as a chord in use
    float playedPeakDb = -200.0f; // the peak played as it is played in use
};

// The contact sheet: every tile on one time axis, so decays compare at a glance.
constexpr int sheetColumns = 6;
// Columns used for the per-kind sheets; sheetColumns is used for the sheet of the whole set.
constexpr int groupColumns = 4;
constexpr int tileWidth = 300;
constexpr int spectrumHeight = 120;
constexpr int labelHeight = 36;
constexpr int gap = 14;
constexpr int headerHeight = 96;
// Every sheet tile spans this fixed time, whatever its plan's hold and tail, so release lines and
// decays line up across tiles; the per-preset spectrogram spans hold plus tail instead.
constexpr double sheetSeconds = 8.0;

[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "korvan_render_presets: " << message << std::endl;
    std::_Exit (1); // JUCE's singletons must not be torn down from here
}

juce::Font latoFont (float height)
{
    // Static, so the embedded Lato typeface is created on the first call and shared by every later
    // font.
    static const auto lato = juce::Typeface::createSystemTypefaceFor (BinaryData::Lato_ttf, (size_t) BinaryData::Lato_ttfSize);
    juce::Font font (lato);
    font.setHeight (height);
    return font;
}

void writePng (const juce::Image& image, const juce::File& file)
{
    // Deleted first because a FileOutputStream on an existing file writes at its end instead of
    // replacing it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        fail ("cannot write " + file.getFullPathName());
}

void writeWav (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    auto out = std::make_unique<juce::FileOutputStream> (file);
    if (! out->openedOk())
        fail ("cannot write " + file.getFullPathName());
    juce::WavAudioFormat wav;
    // Writes 24-bit stereo at PresetAudition::sampleRate. The writer takes the stream only once it
    // has been created, so out keeps ownership until this returns non-null.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), PresetAudition::sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        fail ("no WAV writer for " + file.getFullPathName());
    out.release(); // the writer owns the stream now
    // Writes the whole take; the file is completed when the writer is destroyed at the end of this
    // function.
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::String describe (const Rendered& r)
{
    // Gives kind, note, single-take peak and the as-played peak in one line, each dB value to one
    // decimal, e.g. a peak of -6.04 reads "-6.0 dBFS".
    return juce::String (PresetAudition::nameOf (r.kind)) + "  " + PresetAudition::noteName (r.plan.note) + "  "
           + juce::String (r.measures.peakDb, 1) + " dBFS  " + (r.chord ? "chord " : "played ")
           + juce::String (r.playedPeakDb, 1);
}

// Returns one readable entry per bound the take fails, so an empty array means it passes; decay
// and sustain are judged only for kinds where mustDecay or mustSustain says so.
juce::StringArray brokenBounds (PresetAudition::Kind kind, const PresetAudition::Measures& m)
{
    using namespace PresetAudition;
    juce::StringArray broken;
    if (! m.finite)
        broken.add ("not finite");
    if (m.peakDb < minPeakDb || m.peakDb > maxPeakDb)
        broken.add ("peak " + juce::String (m.peakDb, 1) + " dBFS");
    if (m.dcDb > maxDcDb)
        broken.add ("DC " + juce::String (m.dcDb, 1) + " dBFS");
    // decayAt1_5sDb is negative when the sound has fallen; if minDecayDb were 20, a reading of -12
    // is above -20 and is reported as "only 12.0 dB down at 1.5 s".
    if (mustDecay (kind) && m.decayAt1_5sDb > -minDecayDb)
        broken.add ("only " + juce::String (-m.decayAt1_5sDb, 1) + " dB down at 1.5 s");
    // Fails when the level at 2 s has dropped by more than maxSustainDropDb below the reference.
    if (mustSustain (kind) && m.levelAt2sDb < -maxSustainDropDb)
        broken.add (juce::String (-m.levelAt2sDb, 1) + " dB down at 2 s");
    return broken;
}

void writeSpectrogram (const Rendered& r, const juce::File& file)
{
    // The picture spans the held time plus the tail, so the dashed release line falls at
    // holdSeconds within it.
    const auto seconds = r.plan.holdSeconds + r.plan.tailSeconds;
    juce::Image image (juce::Image::RGB, 1100, 460, true);
    {
        juce::Graphics g (image);
        g.fillAll (Spectrogram::background);
        g.setColour (Spectrogram::text);
        g.setFont (latoFont (24.0f));
        // The title is the original file name of the embedded preset resource, found by the preset
        // name with "_kvprst" appended.
        g.drawText (BinaryData::getNamedResourceOriginalFilename ((r.name + "_kvprst").toRawUTF8()), 70, 12, 700, 30, juce::Justification::left);
        g.setColour (Spectrogram::dimText);
        g.setFont (latoFont (15.0f));
        g.drawText (describe (r) + "  velocity " + juce::String (PresetAudition::velocity) + ", released at "
                        + juce::String (r.plan.holdSeconds, 1) + " s",
                    70,
                    40,
                    900,
                    20,
                    juce::Justification::left);
    }
    // The spectrum starts 70 px in from the left and top, which leaves room for the axis labels
    // that draw places up to 60 px left of and 30 px below the area.
    Spectrogram::draw (image, { 70, 70, 1010, 350 }, { &r.take.audio, r.take.rate, seconds, r.plan.holdSeconds }, latoFont (13.0f), true);
    writePng (image, file);
}

juce::Image contactSheet (const std::vector<Rendered>& all, int columns, const juce::String& title)
{
    // Ceiling division: 102 presets in 6 columns give 17 rows, 103 would give 18.
    const auto rows = ((int) all.size() + columns - 1) / columns;
    const auto tileHeight = spectrumHeight + labelHeight;
    // With 6 columns the sheet is 14 + 6 × 314 = 1898 px wide; with 17 rows it is 96 + 17 × 170 +
    // 14 = 3000 px high.
    const auto width = gap + columns * (tileWidth + gap);
    const auto height = headerHeight + rows * (tileHeight + gap) + gap;

    juce::Image sheet (juce::Image::RGB, width, height, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (Spectrogram::background);
        g.setColour (Spectrogram::text);
        g.setFont (latoFont (30.0f));
        g.drawText (title, gap, 14, 800, 36, juce::Justification::left);
        g.setColour (Spectrogram::dimText);
        g.setFont (latoFont (15.0f));
        // This text states figures that sheetSeconds and Spectrogram's level floor must match;
        // changing either means changing this line too.
        g.drawText ("One note at velocity 100 through the processor with its effects, 48 kHz. Spectrogram 30 Hz to 20 kHz "
                    "over 8 s; white line: level, -72 to 0 dBFS; dashed line: key released.",
                    gap,
                    52,
                    width - 2 * gap,
                    20,
                    juce::Justification::left);
        // Lists each kind with the note its plan plays, in allKinds order.
        juce::StringArray notes;
        for (auto kind : PresetAudition::allKinds)
            notes.add (juce::String (PresetAudition::nameOf (kind)) + " " + PresetAudition::noteName (PresetAudition::planFor (kind).note));
        g.drawText ("Notes: " + notes.joinIntoString (", ") + ". Then the peak played as in use: a chord (root, 3rd, 5th, octave) "
                                                              "where the sound plays chords, else one note; it stays below "
                        + juce::String (PresetAudition::maxPlayedPeakDb, 0) + " dBFS. A red name breaks a bound.",
                    gap,
                    72,
                    width - 2 * gap,
                    20,
                    juce::Justification::left);
    }

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& r = all[i];
        // Tiles fill row by row: index 7 in 6 columns lands in column 1 of row 1, at x = 14 + 314
        // = 328.
        const auto x = gap + (int) (i % (size_t) columns) * (tileWidth + gap);
        const auto y = headerHeight + (int) (i / (size_t) columns) * (tileHeight + gap);

        {
            // Scoped so this Graphics context ends before Spectrogram::draw opens its own pixel
            // access and context on the same image.
            juce::Graphics g (sheet);
            g.setColour (Spectrogram::panel);
            g.fillRect (x, y, tileWidth, tileHeight);
            g.setColour (r.broken.isEmpty() ? Spectrogram::text : juce::Colours::red);
            g.setFont (latoFont (16.0f));
            const juce::String fileName (BinaryData::getNamedResourceOriginalFilename ((r.name + "_kvprst").toRawUTF8()));
            // Drops the 7 characters of ".kvprst" from the resource's file name.
            g.drawText (fileName.dropLastCharacters (7), x + 6, y + 2, tileWidth - 12, 18, juce::Justification::left);
            g.setColour (Spectrogram::dimText);
            g.setFont (latoFont (12.0f));
            g.drawText (describe (r), x + 6, y + 19, tileWidth - 12, 14, juce::Justification::left);
        }
        Spectrogram::draw (sheet, { x, y + labelHeight, tileWidth, spectrumHeight }, { &r.take.audio, r.take.rate, sheetSeconds, r.plan.holdSeconds }, latoFont (11.0f), false);
    }
    return sheet;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // Both paths resolve against the working directory, so the defaults assume the tool runs from
    // the project root.
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto folder = here.getChildFile (argc > 1 ? argv[1] : "build/preset-renders");
    const auto sheetFile = here.getChildFile (argc > 2 ? argv[2] : "docs/preset-contact-sheet.png");
    if (! folder.createDirectory() || ! sheetFile.getParentDirectory().createDirectory())
        fail ("cannot create " + folder.getFullPathName());

    juce::StringArray names;
    {
        // A processor is made only to read the factory preset names, and it is destroyed at the
        // end of this block before any rendering starts.
        KorvanAudioProcessor processor;
        names = processor.presetManager.factoryPresets;
    }

    juce::StringArray chosen;
    // Preset names start at the third argument, so choosing presets needs the folder and sheet
    // arguments given first.
    for (int i = 3; i < argc; ++i)
        chosen.add (argv[i]);

    std::vector<Rendered> all;
    for (const auto& name : names)
    {
        // With no names chosen, every factory preset is rendered.
        if (! chosen.isEmpty() && ! chosen.contains (name))
            continue;

        Rendered r;
        r.name = name;
        r.kind = PresetAudition::kindOf (name);
        r.plan = PresetAudition::planFor (r.kind);
        // This default take is the one measured, checked against the bounds, written as WAV and
        // drawn.
        r.take = PresetAudition::render (name, r.plan);
        r.measures = PresetAudition::measure (r.take);
        r.broken = brokenBounds (r.kind, r.measures);
        {
            // A second render at the same velocity, voiced as the sound is used; more than one
            // note played means it was a chord, and its peak is checked against maxPlayedPeakDb.
            const auto played = PresetAudition::render (name, r.plan, PresetAudition::velocity, PresetAudition::sampleRate, PresetAudition::Voicing::asPlayed);
            r.chord = played.notesPlayed > 1;
            r.playedPeakDb = PresetAudition::measure (played).peakDb;
            if (r.playedPeakDb > PresetAudition::maxPlayedPeakDb)
                r.broken.add ((r.chord ? "chord " : "played ") + juce::String (r.playedPeakDb, 1) + " dBFS");
        }
        if (r.kind == PresetAudition::Kind::keys)
        {
            // Only keys are rendered again at softVelocity. softerDb is negative when the soft
            // take is quieter; it fails when the drop is smaller than minVelocityResponseDb, e.g.
            // -4 against a bound of 6.
            const auto soft = PresetAudition::measure (PresetAudition::render (name, r.plan, PresetAudition::softVelocity));
            r.softerDb = soft.peakDb - r.measures.peakDb;
            if (r.softerDb > -PresetAudition::minVelocityResponseDb)
                r.broken.add ("only " + juce::String (-r.softerDb, 1) + " dB softer at velocity " + juce::String (PresetAudition::softVelocity));
        }
        all.push_back (std::move (r));
    }

    // Grouped by what the sounds are for, in the category browser's order.
    std::stable_sort (all.begin(), all.end(), [] (const Rendered& a, const Rendered& b)
                      { return a.kind < b.kind; });

    // Counts presets with at least one failed bound, not individual failures.
    int broken = 0;
    // The header's last column covers two fields of each row: the chord or note label and the
    // played peak.
    std::printf ("%-22s %-10s %-4s %8s %8s %9s %9s %8s %10s\n", "preset", "kind", "note", "peak dB", "DC dB", "@1.5s dB", "@2s dB", "soft dB", "played dB");
    for (const auto& r : all)
    {
        const auto& m = r.measures;
        std::printf ("%-22s %-10s %-4s %8.1f %8.1f %9.1f %9.1f %8.1f %5s %5.1f  %s\n", r.name.toRawUTF8(), PresetAudition::nameOf (r.kind), PresetAudition::noteName (r.plan.note).toRawUTF8(), m.peakDb, m.dcDb, m.decayAt1_5sDb, m.levelAt2sDb, r.softerDb, r.chord ? "chord" : "note", r.playedPeakDb, r.broken.joinIntoString (", ").toRawUTF8());
        broken += r.broken.isEmpty() ? 0 : 1;

        // Output files are named after the preset, so a rerun overwrites earlier renders of the
        // same preset.
        writeWav (r.take.audio, folder.getChildFile (r.name + ".wav"));
        writeSpectrogram (r, folder.getChildFile (r.name + ".png"));
    }

    // Peak range per kind, for a quick look at the balance of the set.
    std::map<PresetAudition::Kind, std::pair<float, float>> ranges;
    for (const auto& r : all)
    {
        // try_emplace seeds a kind's range with its first peak, and later presets widen it; the
        // std::map keeps the printout in kind order.
        const auto it = ranges.try_emplace (r.kind, r.measures.peakDb, r.measures.peakDb).first;
        it->second = { std::min (it->second.first, r.measures.peakDb), std::max (it->second.second, r.measures.peakDb) };
    }
    std::map<PresetAudition::Kind, float> loudestPlayed;
    for (const auto& r : all)
    {
        const auto it = loudestPlayed.try_emplace (r.kind, r.playedPeakDb).first;
        it->second = std::max (it->second, r.playedPeakDb);
    }
    for (const auto& [kind, range] : ranges)
        std::printf ("%-10s peak %6.1f to %6.1f dBFS, played as in use at most %6.1f dBFS\n", PresetAudition::nameOf (kind), range.first, range.second, loudestPlayed[kind]);

    // The whole-set sheet is written only when every preset was rendered, so a partial run does
    // not overwrite it; the per-kind sheets below are always written.
    if (chosen.isEmpty())
        writePng (contactSheet (all, sheetColumns, "Korvan factory presets"), sheetFile);

    // One sheet per kind beside the renders, for a closer look at a group.
    for (const auto& [kind, range] : ranges)
    {
        // Groups keep the sorted order of all, which was stable within each kind.
        std::vector<Rendered> group;
        for (const auto& r : all)
            if (r.kind == kind)
                group.push_back (r);
        const juce::String kindName (PresetAudition::nameOf (kind));
        writePng (contactSheet (group, groupColumns, "Korvan factory presets: " + kindName), folder.getChildFile ("sheet-" + kindName + ".png"));
    }
    std::cout << "wrote " << all.size() << " WAVs and spectrograms to " << folder.getFullPathName()
              << (chosen.isEmpty() ? " and the sheet to " + sheetFile.getFullPathName() : juce::String())
              << "; " << broken << " presets break a bound" << std::endl;
    // The exit status is 1 when any preset breaks a bound, even though all files were still
    // written.
    return broken == 0 ? 0 : 1;
}
