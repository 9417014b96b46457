#pragma once

#include "engine/MSynthSound.h"
#include "processor/ParameterLayout.h"

#include <functional>
#include <map>
#include <vector>

// A factory sound written as a sound designer thinks of it: operators, the matrix and the
// globals, each starting from the default sound. Values are plain parameter values.
class Sound
{
public:
    using Shape = MSynthSound::Shape;
    using enum MSynthSound::Shape;

    enum ChorusType
    {
        chorusI,
        chorusII,
        chorusBoth
    };

    class Operator
    {
    public:
        Operator (Sound& s, int n)
            : sound (s)
            , number (n)
        {
        }

        Operator& ratio (float r) { return set (ParameterIds::ratio, r); }
        Operator& fine (float cents) { return set (ParameterIds::fine, cents); }
        Operator& gain (float decibels) { return set (ParameterIds::gain, decibels); }
        Operator& vel (float sensitivity) { return set (ParameterIds::vel, sensitivity); }
        Operator& level (float l) { return set (ParameterIds::level, l); }
        Operator& shape (Shape s) { return set (ParameterIds::shape, (float) s); }

        Operator& env (float attack, float decay, float sustain, float release)
        {
            set (ParameterIds::attack, attack);
            set (ParameterIds::decay, decay);
            set (ParameterIds::sustain, sustain);
            return set (ParameterIds::release, release);
        }

    private:
        Operator& set (const char* suffix, float value)
        {
            sound.values[ParameterIds::op (number, suffix)] = value;
            return *this;
        }

        Sound& sound;
        int number;
    };

    Operator op (int n) { return { *this, n }; }

    // Operator source modulates operator destination (source > destination).
    Sound& mod (int source, int destination, float amount) { return set (ParameterIds::mod (source, destination), amount); }
    Sound& feedback (float amount) { return set (ParameterIds::feedback, amount); }
    Sound& mono (float glideSeconds = 0.0f)
    {
        set (ParameterIds::mode, 1.0f);
        return set (ParameterIds::glide, glideSeconds);
    }
    Sound& drift (float amount) { return set (ParameterIds::drift, amount); }
    Sound& chorus (ChorusType type, float mix)
    {
        set (ParameterIds::chorusType, (float) type);
        return set (ParameterIds::chorusMix, mix);
    }
    Sound& reverb (float mix, float sizeSeconds)
    {
        set (ParameterIds::reverbMix, mix);
        return set (ParameterIds::reverbSize, sizeSeconds);
    }
    Sound& master (float decibels) { return set (ParameterIds::masterOut, decibels); }

    // Parameter id to designed value; parameters not named keep their defaults.
    std::map<juce::String, float> values;

private:
    Sound& set (const juce::String& id, float value)
    {
        values[id] = value;
        return *this;
    }
};

struct PresetDesign
{
    const char* name; // the factory name, as in "Techno_Rhythm"
    std::function<void (Sound&)> design;
};

// The 102 factory sounds, "Initial_Preset" among them (it keeps every default).
const std::vector<PresetDesign>& factoryPresetDesigns();
