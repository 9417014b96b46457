// Korvan's factory sounds. Operators are numbered as on the panel; an operator with a level is
// heard, one without only modulates through the matrix. Modulation amounts act through their
// fourth power, so 0.5 is gentle colour, 0.6 to 0.7 a bright tone and above 0.8 a harsh one.
//
// A sideband at carrier - n x modulator near 0 Hz is an offset that wanders as the two drift
// apart (drift, fine tuning, or the rounding of their phase steps) or a rumble below the note,
// so a modulator sits above its carrier, or a carrier and its modulator share ratio and tuning
// exactly and no drift. The render tool (tools/render_presets.sh) checks every sound.

#include "PresetDesign.h"

namespace
{
using S = Sound;

// A decaying operator: quick attack, falls to nothing, short tail.
void strike (Sound::Operator o, float decay, float release = 0.1f) { o.env (0.001f, decay, 0.0f, release); }

// A bell's tail: a quiet partial a few cents off the one it follows, falling over seconds.
void ring (Sound::Operator o, float ratio, float cents, float level, float decay = 4.5f)
{
    // Sets every property of the tail partial on one operator, with a fixed vel of 0.5. Each call
    // in this file passes a level of 0.01, so the tail stays far below the strike.
    o.ratio (ratio).fine (cents).level (level).vel (0.5f);
    // The release is half the decay: the default 4.5 gives env (0.001, 4.5, 0.0, 2.25).
    strike (o, decay, decay * 0.5f);
}

// Each design pairs a preset name with a lambda that configures the Sound it is handed.
// factoryPresetDesigns appends the groups whole, so the order written here is the order of the
// final list.
const std::vector<PresetDesign> basses {
    { "Aggressive_Bass", [] (Sound& s)
      {
          // Ops 1 and 4 carry levels and are heard. Ops 2, 3 and 6 only modulate, in the chain 3
          // into 2 into 1, plus 6 straight into 1.
          s.op (1).level (0.8f).env (0.002f, 0.5f, 0.7f, 0.1f);
          s.op (2).env (0.001f, 0.4f, 0.6f, 0.1f);
          s.op (3).ratio (2.0f).env (0.001f, 0.25f, 0.3f, 0.1f);
          // The square at ratio 0.5 receives no modulation, so it adds a plain sub an octave below
          // the FM voice.
          s.op (4).ratio (0.5f).shape (S::square).level (0.3f).env (0.002f, 0.3f, 1.0f, 0.1f);
          s.op (6).env (0.001f, 0.6f, 0.5f, 0.1f);
          // Through the fourth power, 0.68, 0.55 and 0.45 act as about 0.21, 0.09 and 0.04, so the
          // direct 2-into-1 pair does most of the colouring.
          s.mod (2, 1, 0.68f).mod (3, 2, 0.55f).mod (6, 1, 0.45f).feedback (0.55f);
          s.mono (0.03f);
          s.master (3.3f);
      } },
    { "Classic_Bass", [] (Sound& s)
      {
          // One pair: op 2 keeps the default ratio, as op 1 does, so modulator and carrier share
          // their ratio exactly.
          s.op (1).level (1.0f).vel (0.5f).env (0.002f, 0.9f, 0.5f, 0.08f);
          // The modulator's sustain of 0.25 sits below the carrier's 0.5, so the tone dulls after
          // a 0.35 decay while the body holds.
          s.op (2).vel (0.8f).env (0.001f, 0.35f, 0.25f, 0.08f);
          // The 0.5 sub is heard unmodulated and holds at a sustain of 0.8 under the pair.
          s.op (3).ratio (0.5f).level (0.4f).vel (0.3f).env (0.002f, 1.0f, 0.8f, 0.08f);
          // 0.62 acts as about 0.15 through the fourth power.
          s.mod (2, 1, 0.62f);
          s.mono (0.04f);
          s.master (2.1f);
      } },
    { "Crushing_Bass", [] (Sound& s)
      {
          s.op (1).level (0.7f).env (0.002f, 0.4f, 0.8f, 0.08f);
          // Op 2 at ratio 2 into op 1 puts sidebands at 1 ± 2n: 3, 1, 5, 3 and so on. All are odd
          // multiples of the note and none lies near 0 Hz.
          s.op (2).ratio (2.0f).env (0.001f, 0.3f, 0.5f, 0.08f);
          s.op (3).ratio (0.5f).level (0.6f).env (0.002f, 0.3f, 1.0f, 0.08f);
          s.op (4).shape (S::square).level (0.2f).env (0.002f, 0.4f, 0.8f, 0.08f);
          // Op 6, also at ratio 2, drives op 1 directly, with the 0.58 feedback on top.
          s.op (6).ratio (2.0f).env (0.001f, 0.8f, 0.6f, 0.08f);
          s.mod (2, 1, 0.6f).mod (6, 1, 0.5f).feedback (0.58f);
          s.mono (0.02f);
          s.master (0.6f);
      } },
    { "Distorted_Bass", [] (Sound& s)
      {
          s.op (1).level (0.8f).env (0.002f, 0.5f, 0.8f, 0.1f);
          s.op (2).ratio (2.0f).env (0.001f, 0.5f, 0.7f, 0.1f);
          s.op (3).ratio (0.5f).level (0.5f).env (0.002f, 0.3f, 1.0f, 0.1f);
          // The saw on op 4 is heard unmodulated beside the FM voice.
          s.op (4).shape (S::saw).level (0.2f).env (0.002f, 0.5f, 0.8f, 0.1f);
          s.op (6).ratio (2.0f).env (0.001f, 0.5f, 0.8f, 0.1f);
          // Op 6 drives op 2 and op 2 drives op 1. Ops 6 and 2 both sit at ratio 2, so that inner
          // pair shares its ratio exactly.
          s.mod (2, 1, 0.7f).mod (6, 2, 0.55f).feedback (0.6f);
          s.mono (0.03f);
          s.master (0.6f);
      } },
    { "FM_Bass", [] (Sound& s)
      {
          s.op (1).level (1.0f).vel (0.5f).env (0.001f, 1.2f, 0.4f, 0.1f);
          // Op 2 falls in 0.18 to a sustain of 0.15, so the bright start thins quickly while op 1
          // decays over 1.2.
          s.op (2).vel (0.9f).env (0.001f, 0.18f, 0.15f, 0.1f);
          // Op 3 at ratio 7 decays in 0.04 to nothing, so its high sidebands are only a click at
          // the onset. Its 0.45 acts as about 0.04.
          s.op (3).ratio (7.0f).env (0.001f, 0.04f, 0.0f, 0.03f);
          s.mod (2, 1, 0.66f).mod (3, 1, 0.45f);
          s.master (1.6f);
      } },
    { "Gobass", [] (Sound& s)
      {
          s.op (1).level (0.95f).env (0.003f, 0.5f, 0.6f, 0.1f);
          s.op (2).ratio (0.5f).env (0.001f, 0.3f, 0.3f, 0.1f);
          // Op 3 swells over 0.02 and dies to nothing in 0.25, a brief extra push on op 1's
          // attack.
          s.op (3).ratio (1.0f).env (0.02f, 0.25f, 0.0f, 0.1f);
          s.mod (2, 1, 0.6f).mod (3, 1, 0.55f);
          s.mono (0.12f);
          s.master (4.5f);
      } },
    { "Instant_Bass", [] (Sound& s)
      {
          s.op (1).level (0.9f).env (0.001f, 0.35f, 0.45f, 0.05f);
          s.op (2).ratio (2.0f).env (0.001f, 0.12f, 0.2f, 0.05f);
          // The triangle sub at 0.5 is heard unmodulated.
          s.op (3).ratio (0.5f).shape (S::triangle).level (0.5f).env (0.001f, 0.5f, 0.8f, 0.05f);
          s.mod (2, 1, 0.58f);
          s.mono();
          s.master (1.7f);
      } },
    { "Laser_Bass", [] (Sound& s)
      {
          s.op (1).level (0.9f).env (0.001f, 0.8f, 0.6f, 0.08f);
          // Ratio 3.5 puts sidebands at 1 ± 3.5n: 4.5 and 2.5 for n = 1, then 8 and 6 for n = 2.
          // At 0.8 (about 0.41) with a 0.08 decay, this is a sharp, short zap.
          s.op (2).ratio (3.5f).env (0.001f, 0.08f, 0.0f, 0.05f);
          s.op (3).env (0.001f, 0.6f, 0.5f, 0.08f);
          // Op 3 is a second default-ratio modulator into op 1, holding at a sustain of 0.5 after
          // the zap has gone.
          s.mod (2, 1, 0.8f).mod (3, 1, 0.55f);
          s.mono (0.06f);
          s.master (5.0f);
      } },
    { "Pluck_Bass", [] (Sound& s)
      {
          s.op (1).level (1.0f).vel (0.6f).env (0.001f, 0.9f, 0.15f, 0.1f);
          s.op (2).env (0.001f, 0.2f, 0.0f, 0.1f);
          // Op 3 at ratio 3 dies in 0.05: a pick click of sidebands at 4, 2, 7 and 5 over the 1:1
          // body.
          s.op (3).ratio (3.0f).env (0.001f, 0.05f, 0.0f, 0.05f);
          s.mod (2, 1, 0.65f).mod (3, 1, 0.4f);
          s.master (2.2f);
      } },
    { "Slap_Bass", [] (Sound& s)
      {
          s.op (1).level (1.0f).vel (0.6f).env (0.001f, 0.7f, 0.25f, 0.08f);
          s.op (2).vel (0.8f).env (0.001f, 0.15f, 0.2f, 0.05f);
          // Ratio 9 with a 0.03 decay puts sidebands at 10, 8 and higher, and they are gone almost
          // at once.
          s.op (3).ratio (9.0f).vel (0.9f).env (0.001f, 0.03f, 0.0f, 0.03f);
          // The noise carries its own level, so it is heard directly as a 0.02 burst rather than
          // modulating anything.
          s.op (4).shape (S::noise).level (0.12f).env (0.001f, 0.02f, 0.0f, 0.02f);
          s.mod (2, 1, 0.62f).mod (3, 1, 0.55f);
          s.master (2.3f);
      } },
    { "Wobble_bass", [] (Sound& s)
      {
          // A modulator a little off the octave puts a sideband just above the fundamental,
          // and the two beat: the tone sways on its own, with nothing below the note.
          s.op (1).level (0.8f).env (0.002f, 0.5f, 1.0f, 0.1f);
          // For a 55 Hz note, the sideband at 2.04 − 1 = 1.04 is 57.2 Hz, which beats against 55
          // Hz about 2.2 times a second.
          s.op (2).ratio (2.04f).env (0.001f, 0.5f, 1.0f, 0.1f);
          // A plain sine sub at 0.5 held at a sustain of 1.0.
          s.op (3).ratio (0.5f).level (0.5f).env (0.002f, 0.5f, 1.0f, 0.1f);
          s.mod (2, 1, 0.72f);
          s.mono (0.05f);
          s.master (1.8f);
      } },
    { "Destroyed_Bass", [] (Sound& s)
      {
          // The heard voice is a square, modulated by op 2 at 0.6, the noise on op 4 at 0.35 and
          // op 6 at 0.7.
          s.op (1).shape (S::square).level (0.45f).env (0.001f, 0.6f, 0.7f, 0.1f);
          s.op (2).ratio (1.41f).env (0.001f, 0.5f, 0.6f, 0.1f);
          s.op (4).shape (S::noise).env (0.001f, 0.3f, 0.3f, 0.1f);
          // A plain sine sub at 0.5 under the square.
          s.op (5).ratio (0.5f).level (0.5f).env (0.002f, 0.5f, 1.0f, 0.1f);
          // An even ratio under the square's odd harmonics: no partial lands on 0 Hz as they drift.
          s.op (6).ratio (2.0f).env (0.001f, 0.5f, 0.8f, 0.1f);
          // A feedback of 0.9 is the most in this file. All three modulators feed op 1 directly.
          s.mod (2, 1, 0.6f).mod (4, 1, 0.35f).mod (6, 1, 0.7f).feedback (0.9f);
          s.drift (0.3f).mono (0.02f);
          s.master (4.5f);
      } },
    { "Dire_Depths", [] (Sound& s)
      {
          // The modulator an octave and a hair above the sub: the sidebands breathe against
          // each other, and none falls below the note.
          s.op (1).ratio (0.5f).level (0.9f).env (0.4f, 2.0f, 0.8f, 1.5f);
          // Every stage is slow here (attacks of 0.4 to 1.2, releases of 1.5), unlike the other
          // basses' near-instant onsets.
          s.op (2).ratio (1.01f).env (0.8f, 3.0f, 0.7f, 1.5f);
          // Op 3 is heard without modulation, so its −7 cents only beats against op 1's partials
          // and makes no sideband of its own.
          s.op (3).ratio (1.0f).fine (-7.0f).level (0.3f).env (1.2f, 2.0f, 0.7f, 1.5f);
          s.mod (2, 1, 0.55f);
          s.drift (0.4f).chorus (S::chorusI, 0.3f).reverb (0.35f, 6.0f);
          s.master (2.3f);
      } },
};

// Pads build slowly: every attack here is 0.6 or longer, and releases run from 1.2 to 3.0.
const std::vector<PresetDesign> pads {
    { "Aerial_Strings", [] (Sound& s)
      {
          // Three heard saws beat against one another: op 1 in tune, op 3 at +7 cents and op 5 an
          // octave up at −5 cents. Only op 1 is modulated, so the detuned ones make no sidebands.
          s.op (1).shape (S::saw).level (0.3f).vel (0.4f).env (0.6f, 1.0f, 0.9f, 1.2f);
          s.op (2).vel (0.4f).env (0.8f, 1.0f, 0.8f, 1.2f);
          s.op (3).shape (S::saw).fine (7.0f).level (0.3f).vel (0.4f).env (0.7f, 1.0f, 0.9f, 1.2f);
          s.op (5).ratio (2.0f).fine (-5.0f).shape (S::saw).level (0.12f).vel (0.4f).env (0.9f, 1.0f, 0.9f, 1.2f);
          // 0.35 acts as about 0.015, barely colouring the saw.
          s.mod (2, 1, 0.35f);
          s.drift (0.2f).chorus (S::chorusBoth, 0.5f).reverb (0.3f, 3.5f);
          s.master (5.8f);
      } },
    { "Alien_Wind", [] (Sound& s)
      {
          // Noise phase-modulating a sine gives a band of wind around the played pitch.
          s.op (1).level (0.6f).vel (0.3f).env (1.2f, 2.0f, 0.8f, 2.0f);
          s.op (2).shape (S::noise).env (1.5f, 2.0f, 0.8f, 2.0f);
          // Ratio 3.17 is heard plainly, an inharmonic partial above the band of wind.
          s.op (3).ratio (3.17f).level (0.2f).env (1.5f, 2.0f, 0.6f, 2.0f);
          // 0.45 acts as about 0.04.
          s.mod (2, 1, 0.45f);
          s.drift (0.6f).chorus (S::chorusII, 0.4f).reverb (0.45f, 7.0f);
          s.master (2.9f);
      } },
    { "A_New_Beginning", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.0f);
          // The modulators' attacks of 2.5 and 2.0 are slower than the carriers' 1.5, so
          // brightness arrives after the body.
          s.op (2).ratio (2.0f).env (2.5f, 2.0f, 0.8f, 2.0f);
          s.op (3).fine (8.0f).level (0.25f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.0f);
          s.op (4).ratio (2.0f).env (2.0f, 2.0f, 0.8f, 2.0f);
          // Two pairs: 2 into 1 and 4 into 3, each modulator at ratio 2 above a carrier near 1.
          // Sidebands land near 3 and 1, so op 3's +8 cents beats against op 1 with nothing
          // falling toward 0 Hz.
          s.mod (2, 1, 0.5f).mod (4, 3, 0.48f);
          s.drift (0.15f).chorus (S::chorusI, 0.4f).reverb (0.35f, 5.0f);
          s.master (3.8f);
      } },
    { "Calm_Pad", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.6f).vel (0.3f).env (1.2f, 1.5f, 0.9f, 2.0f);
          s.op (2).env (1.5f, 1.5f, 0.8f, 2.0f);
          // Op 3 at ratio 2 is heard plainly and adds an octave.
          s.op (3).ratio (2.0f).level (0.2f).vel (0.3f).env (1.8f, 1.5f, 0.9f, 2.0f);
          s.mod (2, 1, 0.35f);
          s.chorus (S::chorusI, 0.5f).reverb (0.3f, 4.0f);
          s.master (5.0f);
      } },
    { "Celestial_Garden", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.3f).env (1.0f, 2.0f, 0.9f, 2.5f);
          // Op 3 at ratio 4 is the only modulated carrier; ops 1 and 5 sound plainly.
          s.op (3).ratio (4.0f).level (0.15f).env (2.0f, 2.0f, 0.8f, 2.5f);
          // Op 4 at 7.07 over op 3 at 4 puts sidebands at 11.07, 3.07, 18.14 and 10.14: inharmonic
          // shimmer, all well above 0 Hz.
          s.op (4).ratio (7.07f).env (2.0f, 3.0f, 0.6f, 2.5f);
          s.op (5).ratio (2.0f).fine (5.0f).level (0.3f).env (1.2f, 2.0f, 0.9f, 2.5f);
          s.mod (4, 3, 0.42f);
          s.chorus (S::chorusBoth, 0.4f).reverb (0.45f, 8.0f);
          s.master (3.8f);
      } },
    { "Distorted_Pad", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.3f).env (0.8f, 1.5f, 0.9f, 1.5f);
          s.op (2).ratio (2.0f).env (1.0f, 1.5f, 0.8f, 1.5f);
          // The square at −8 cents is heard plainly beside the FM voice.
          s.op (3).shape (S::square).fine (-8.0f).level (0.2f).vel (0.3f).env (0.8f, 1.5f, 0.8f, 1.5f);
          s.op (6).ratio (2.0f).env (0.8f, 1.5f, 0.9f, 1.5f);
          // Ops 2 and 6, both at ratio 2, drive op 1, and the 0.6 feedback roughens op 6.
          s.mod (2, 1, 0.45f).mod (6, 1, 0.55f).feedback (0.6f);
          s.chorus (S::chorusII, 0.5f).reverb (0.3f, 4.0f);
          s.master (3.8f);
      } },
    { "Dramatic_Pad", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.25f).vel (0.4f).env (1.2f, 2.0f, 0.9f, 2.0f);
          // Op 3 is a sine an octave below op 1's saw. Op 5 adds a second saw at 0.5 and −6 cents.
          s.op (3).ratio (0.5f).level (0.5f).vel (0.4f).env (1.5f, 2.0f, 0.9f, 2.0f);
          // Op 4 at ratio 1 above op 3 at 0.5 gives sidebands at 0.5 ± n: 1.5, 0.5, 2.5 and so on,
          // none below the sub itself.
          s.op (4).ratio (1.0f).env (2.0f, 2.0f, 0.9f, 2.0f);
          s.op (5).ratio (0.5f).shape (S::saw).fine (-6.0f).level (0.2f).vel (0.4f).env (1.5f, 2.0f, 0.9f, 2.0f);
          s.mod (4, 3, 0.6f);
          s.drift (0.2f).chorus (S::chorusBoth, 0.35f).reverb (0.4f, 6.0f);
          s.master (3.9f);
      } },
    { "Ghost_Choir", [] (Sound& s)
      {
          // Carriers on the 1st, 3rd and 5th harmonics act as vowel formants; noise adds breath.
          s.op (1).level (0.5f).vel (0.3f).env (1.0f, 2.0f, 0.9f, 2.0f);
          s.op (2).env (1.0f, 2.0f, 0.9f, 2.0f);
          s.op (3).ratio (3.0f).fine (6.0f).level (0.15f).env (1.2f, 2.0f, 0.8f, 2.0f);
          s.op (4).shape (S::noise).env (1.0f, 2.0f, 0.7f, 2.0f);
          s.op (5).ratio (5.0f).fine (-4.0f).level (0.06f).env (1.4f, 2.0f, 0.8f, 2.0f);
          // The noise modulates op 3 at 0.3, about 0.008 through the fourth power, a faint haze on
          // that formant only.
          s.mod (2, 1, 0.42f).mod (4, 3, 0.3f);
          s.drift (0.35f).chorus (S::chorusBoth, 0.5f).reverb (0.5f, 6.0f);
          s.master (4.4f);
      } },
    { "Ice_Pad", [] (Sound& s)
      {
          // Ice_Pad is the name the preset-browser picture loads before opening the browser.
          s.op (1).level (0.5f).vel (0.3f).env (0.8f, 2.0f, 0.8f, 2.0f);
          // Op 2 at 3.5 over op 1 puts sidebands at 4.5 and 2.5, an inharmonic glint.
          s.op (2).ratio (3.5f).env (1.0f, 2.0f, 0.7f, 2.0f);
          s.op (3).ratio (2.0f).fine (7.0f).level (0.3f).env (1.0f, 2.0f, 0.8f, 2.0f);
          // Op 4 at 5 over op 3 at 2 gives harmonic sidebands at 7, 3, 12 and 8, all shifted by op
          // 3's +7 cents.
          s.op (4).ratio (5.0f).env (1.5f, 2.0f, 0.6f, 2.0f);
          s.mod (2, 1, 0.5f).mod (4, 3, 0.45f);
          s.chorus (S::chorusII, 0.45f).reverb (0.45f, 7.0f);
          s.master (3.9f);
      } },
    { "Pad_of_the_Giant", [] (Sound& s)
      {
          // Op 1 is a sub at 0.5 driven by op 2 at ratio 1, giving sidebands at 1.5, 0.5 and 2.5.
          s.op (1).ratio (0.5f).level (0.35f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.5f);
          s.op (2).ratio (1.0f).env (1.8f, 2.0f, 0.8f, 2.5f);
          // Saws at −10 and +10 cents, 20 cents apart, are heard plainly.
          s.op (3).shape (S::saw).fine (-10.0f).level (0.3f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.5f);
          s.op (5).shape (S::saw).fine (10.0f).level (0.3f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.5f);
          s.mod (2, 1, 0.4f);
          s.drift (0.3f).chorus (S::chorusBoth, 0.5f).reverb (0.45f, 9.0f);
          s.master (3.2f);
      } },
    { "UFO_Hover", [] (Sound& s)
      {
          s.op (1).level (0.57f).vel (0.3f).env (1.5f, 2.0f, 0.9f, 2.0f);
          // 2.01 puts a sideband at 1.01, which beats against the note four times slower than
          // Wobble_bass's 1.04.
          s.op (2).ratio (2.01f).env (1.5f, 2.0f, 0.9f, 2.0f);
          // Ratio 7.13 is heard plainly at a level of 0.14.
          s.op (3).ratio (7.13f).level (0.14f).env (2.0f, 2.0f, 0.8f, 2.0f);
          s.op (6).ratio (0.5f).env (1.0f, 2.0f, 0.8f, 2.0f);
          s.mod (2, 1, 0.7f).mod (6, 3, 0.4f).feedback (0.5f);
          s.drift (0.8f).chorus (S::chorusII, 0.5f).reverb (0.4f, 6.0f);
          s.master (3.0f);
      } },
    { "Why", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.6f).vel (0.3f).env (1.8f, 3.0f, 0.8f, 3.0f);
          // The modulator's attack of 2.5 trails the triangle's 1.8.
          s.op (2).ratio (2.0f).env (2.5f, 3.0f, 0.8f, 3.0f);
          // Op 3 is heard plainly at −12 cents against op 1.
          s.op (3).fine (-12.0f).level (0.3f).vel (0.3f).env (2.0f, 3.0f, 0.8f, 3.0f);
          s.mod (2, 1, 0.45f);
          s.drift (0.25f).chorus (S::chorusI, 0.35f).reverb (0.5f, 8.0f);
          s.master (3.7f);
      } },
};

// Every lead calls mono, either with no value or with one from 0.02 to 0.35.
const std::vector<PresetDesign> leads {
    { "Aggression", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.002f, 0.4f, 0.8f, 0.12f);
          s.op (2).ratio (2.0f).env (0.001f, 0.4f, 0.7f, 0.12f);
          s.op (3).shape (S::saw).fine (7.0f).level (0.25f).env (0.002f, 0.4f, 0.8f, 0.12f);
          s.op (6).ratio (2.0f).env (0.001f, 0.4f, 0.8f, 0.12f);
          // Ops 2 and 6, both at ratio 2, drive op 1 with a feedback of 0.58. A saw at +7 cents
          // plays plainly alongside.
          s.mod (2, 1, 0.66f).mod (6, 1, 0.55f).feedback (0.58f);
          s.mono (0.03f);
          s.master (5.5f);
      } },
    { "All_Osc", [] (Sound& s)
      {
          // There are no mod calls at all: operators of different shapes and ratios are simply
          // heard together.
          s.op (1).level (0.3f).env (0.005f, 0.5f, 0.9f, 0.15f);
          s.op (2).ratio (2.0f).shape (S::triangle).level (0.2f).env (0.005f, 0.5f, 0.9f, 0.15f);
          s.op (3).shape (S::saw).fine (5.0f).level (0.25f).env (0.005f, 0.5f, 0.9f, 0.15f);
          s.op (4).ratio (0.5f).shape (S::square).level (0.15f).env (0.005f, 0.5f, 0.9f, 0.15f);
          // The noise, at a level of 0.04, decays in 0.08 to a sustain of 0.1, so it is a breath
          // mostly at the onset.
          s.op (5).shape (S::noise).level (0.04f).env (0.001f, 0.08f, 0.1f, 0.05f);
          s.chorus (S::chorusI, 0.3f).mono (0.05f);
          s.master (6.0f);
      } },
    { "Arcade", [] (Sound& s)
      {
          // Both operators have a vel of 0.
          s.op (1).shape (S::square).level (0.45f).vel (0.0f).env (0.001f, 0.1f, 0.8f, 0.05f);
          // The octave square dies to nothing in 0.08, a blip only at the start of each note.
          s.op (2).ratio (2.0f).shape (S::square).level (0.15f).vel (0.0f).env (0.001f, 0.08f, 0.0f, 0.02f);
          s.mono();
          s.master (6.0f);
      } },
    { "Autotuned_Voice", [] (Sound& s)
      {
          s.op (1).level (0.75f).env (0.01f, 0.5f, 0.9f, 0.15f);
          s.op (2).env (0.01f, 0.5f, 0.8f, 0.15f);
          s.op (3).ratio (3.0f).level (0.19f).env (0.02f, 0.5f, 0.8f, 0.15f);
          s.op (4).ratio (3.0f).env (0.02f, 0.5f, 0.8f, 0.15f);
          // Both pairs share their ratios exactly: ops 1 and 2 at the default, ops 3 and 4 at 3.
          s.mod (2, 1, 0.5f).mod (4, 3, 0.45f);
          s.chorus (S::chorusI, 0.25f).mono (0.02f);
          s.master (6.0f);
      } },
    { "Brass", [] (Sound& s)
      {
          // The modulator swells a little later than the carrier: the blare of a brass attack.
          s.op (1).level (0.8f).vel (0.5f).env (0.06f, 0.3f, 0.85f, 0.15f);
          s.op (2).vel (0.8f).env (0.09f, 0.3f, 0.8f, 0.15f);
          s.op (3).fine (6.0f).level (0.3f).vel (0.5f).env (0.07f, 0.3f, 0.85f, 0.15f);
          // Op 6 at ratio 2 with a feedback of 0.45 drives op 3, the +6-cent carrier, while op 2
          // drives op 1.
          s.op (6).ratio (2.0f).env (0.08f, 0.3f, 0.8f, 0.15f);
          s.mod (2, 1, 0.6f).mod (6, 3, 0.5f).feedback (0.45f);
          s.reverb (0.2f, 2.5f).mono (0.04f);
          s.master (2.3f);
      } },
    { "Cute_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.8f).env (0.005f, 0.4f, 0.8f, 0.12f);
          s.op (2).ratio (2.0f).env (0.005f, 0.4f, 0.7f, 0.12f);
          // 0.4 acts as about 0.026.
          s.mod (2, 1, 0.4f);
          s.chorus (S::chorusI, 0.3f).mono (0.08f);
          s.master (6.0f);
      } },
    { "Decapitator", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.001f, 0.3f, 0.9f, 0.1f);
          // Op 2 at 1.5 over op 1 gives sidebands at 2.5 and 0.5. The 0.5 is a full octave below
          // the note, not near 0 Hz.
          s.op (2).ratio (1.5f).env (0.001f, 0.3f, 0.8f, 0.1f);
          s.op (3).ratio (0.5f).shape (S::square).level (0.2f).env (0.001f, 0.3f, 0.9f, 0.1f);
          // Op 6 drives op 2 at the same ratio of 1.5.
          s.op (6).ratio (1.5f).env (0.001f, 0.3f, 0.9f, 0.1f);
          s.mod (2, 1, 0.7f).mod (6, 2, 0.55f).feedback (0.62f);
          s.mono (0.02f);
          s.master (6.0f);
      } },
    { "Dissonance", [] (Sound& s)
      {
          s.op (1).level (0.5f).env (0.01f, 0.6f, 0.8f, 0.2f);
          // A sideband a semitone above the fundamental grinds against it.
          s.op (2).ratio (2.06f).env (0.01f, 0.6f, 0.7f, 0.2f);
          // Ratio 1.41 is heard plainly, close to a tritone's 1.414.
          s.op (3).ratio (1.41f).level (0.35f).env (0.02f, 0.6f, 0.8f, 0.2f);
          s.mod (2, 1, 0.55f);
          s.reverb (0.2f, 3.0f).mono (0.05f);
          s.master (5.6f);
      } },
    { "Electric_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.45f).env (0.003f, 0.5f, 0.85f, 0.15f);
          s.op (2).env (0.003f, 0.5f, 0.8f, 0.15f);
          // A second saw at +9 cents is heard plainly beside op 1's modulated saw.
          s.op (3).shape (S::saw).fine (9.0f).level (0.4f).env (0.003f, 0.5f, 0.85f, 0.15f);
          s.mod (2, 1, 0.45f);
          s.chorus (S::chorusII, 0.35f).reverb (0.2f, 2.0f).mono (0.05f);
          s.master (5.5f);
      } },
    { "Energizer", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.002f, 0.4f, 0.85f, 0.1f);
          s.op (2).ratio (2.0f).env (0.001f, 0.4f, 0.5f, 0.1f);
          // The square at −7 cents is heard plainly.
          s.op (3).shape (S::square).fine (-7.0f).level (0.25f).env (0.002f, 0.4f, 0.85f, 0.1f);
          s.mod (2, 1, 0.6f);
          s.mono (0.03f);
          s.master (5.5f);
      } },
    { "Evolution", [] (Sound& s)
      {
          // Brightness keeps growing while the note is held.
          s.op (1).level (0.8f).env (0.02f, 1.0f, 0.9f, 0.3f);
          // The modulators only reach full depth after attacks of 1.5 and 2.5, against the
          // carrier's 0.02.
          s.op (2).ratio (2.0f).env (1.5f, 1.0f, 0.9f, 0.3f);
          s.op (3).ratio (3.01f).env (2.5f, 1.0f, 0.9f, 0.3f);
          // The chain runs 3 into 2 into 1, so op 3 colours op 2 before op 2 colours op 1.
          s.mod (2, 1, 0.62f).mod (3, 2, 0.4f);
          s.drift (0.15f).reverb (0.25f, 3.0f).mono (0.1f);
          s.master (6.0f);
      } },
    { "Fall_In_Love", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.08f, 0.8f, 0.85f, 0.3f);
          s.op (2).ratio (2.0f).env (0.08f, 0.8f, 0.7f, 0.3f);
          // The triangle at +6 cents is heard plainly.
          s.op (3).shape (S::triangle).fine (6.0f).level (0.3f).env (0.1f, 0.8f, 0.85f, 0.3f);
          s.mod (2, 1, 0.45f);
          s.chorus (S::chorusI, 0.4f).reverb (0.35f, 4.0f).mono (0.15f);
          s.master (5.1f);
      } },
    { "Fiesta", [] (Sound& s)
      {
          s.op (1).level (0.55f).env (0.002f, 0.3f, 0.8f, 0.1f);
          // Ratio 3 over op 1 gives sidebands at 4, 2, 7 and 5, never 3 itself.
          s.op (2).ratio (3.0f).env (0.001f, 0.3f, 0.6f, 0.1f);
          // The saw at 2 and the square on op 4 are heard plainly.
          s.op (3).ratio (2.0f).shape (S::saw).level (0.15f).env (0.002f, 0.3f, 0.8f, 0.1f);
          s.op (4).shape (S::square).level (0.15f).env (0.002f, 0.3f, 0.8f, 0.1f);
          s.mod (2, 1, 0.55f);
          s.chorus (S::chorusBoth, 0.3f).mono (0.03f);
          s.master (6.0f);
      } },
    { "Flower_Field", [] (Sound& s)
      {
          // A flute: a near-sine with a puff of breath at the start.
          s.op (1).level (0.8f).env (0.06f, 0.5f, 0.9f, 0.2f);
          s.op (2).ratio (2.0f).env (0.05f, 0.5f, 0.8f, 0.2f);
          s.op (4).shape (S::noise).env (0.02f, 0.15f, 0.15f, 0.1f);
          // The noise modulates op 1 at 0.25, about 0.004 of breath. The existing env on op 4
          // keeps even that to the start and a low sustain.
          s.mod (2, 1, 0.38f).mod (4, 1, 0.25f);
          s.drift (0.1f).reverb (0.3f, 3.0f).mono (0.06f);
          s.master (6.0f);
      } },
    { "Fun_Lead", [] (Sound& s)
      {
          // A square carrier under one shared-ratio modulator.
          s.op (1).shape (S::square).level (0.8f).env (0.003f, 0.4f, 0.8f, 0.1f);
          s.op (2).env (0.002f, 0.4f, 0.6f, 0.1f);
          s.mod (2, 1, 0.5f);
          s.mono (0.1f);
          s.master (6.0f);
      } },
    { "Futura", [] (Sound& s)
      {
          s.op (1).level (0.55f).env (0.003f, 0.5f, 0.85f, 0.15f);
          // Ratio 4 over op 1 gives sidebands at 1 ± 4n: 5, 3, 9 and 7, so odd harmonics only.
          s.op (2).ratio (4.0f).env (0.002f, 0.5f, 0.5f, 0.15f);
          s.op (3).shape (S::saw).fine (12.0f).level (0.3f).env (0.003f, 0.5f, 0.85f, 0.15f);
          s.mod (2, 1, 0.55f);
          s.chorus (S::chorusII, 0.3f).reverb (0.2f, 2.5f).mono (0.05f);
          s.master (5.6f);
      } },
    { "Gappy", [] (Sound& s)
      {
          // Decays of 0.12 and 0.1 to low sustains and a 0.03 release give each note a short,
          // clipped shape.
          s.op (1).shape (S::square).level (0.8f).env (0.001f, 0.12f, 0.2f, 0.03f);
          s.op (2).env (0.001f, 0.1f, 0.1f, 0.03f);
          s.mod (2, 1, 0.5f);
          s.mono();
          s.master (6.0f);
      } },
    { "Glidy_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.45f).env (0.005f, 0.5f, 0.85f, 0.2f);
          s.op (2).env (0.005f, 0.5f, 0.7f, 0.2f);
          s.op (3).ratio (0.5f).level (0.3f).env (0.005f, 0.5f, 0.9f, 0.2f);
          s.mod (2, 1, 0.4f);
          // mono (0.35) is the largest mono value in this file.
          s.reverb (0.2f, 2.5f).mono (0.35f);
          s.master (6.0f);
      } },
    { "Harsh_Lead", [] (Sound& s)
      {
          s.op (1).level (0.78f).env (0.002f, 0.3f, 0.9f, 0.1f);
          // Ops 2 and 6, both at ratio 3, drive op 1, putting its sidebands at 4, 2, 7 and 5.
          s.op (2).ratio (3.0f).env (0.001f, 0.3f, 0.7f, 0.1f);
          s.op (6).ratio (3.0f).env (0.001f, 0.3f, 0.9f, 0.1f);
          s.mod (2, 1, 0.65f).mod (6, 1, 0.55f).feedback (0.62f);
          s.mono (0.03f);
          s.master (6.0f);
      } },
    { "Kill_Robot", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.001f, 0.3f, 0.9f, 0.08f);
          // Op 2 at 1.41 drives op 1, and op 3 at 2.83, about twice 1.41, drives op 2.
          s.op (2).ratio (1.41f).env (0.001f, 0.3f, 0.8f, 0.08f);
          s.op (3).ratio (2.83f).env (0.001f, 0.3f, 0.8f, 0.08f);
          // The square on op 4 is heard plainly.
          s.op (4).shape (S::square).level (0.15f).env (0.001f, 0.3f, 0.9f, 0.08f);
          s.mod (2, 1, 0.6f).mod (3, 2, 0.5f);
          s.mono (0.02f);
          s.master (6.0f);
      } },
    { "Kingdom", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.05f, 0.5f, 0.85f, 0.25f);
          // The modulators, ops 2 and 4, attack over 0.1, later than the carriers' 0.05 and 0.06.
          s.op (2).env (0.1f, 0.5f, 0.8f, 0.25f);
          s.op (3).ratio (2.0f).level (0.25f).env (0.06f, 0.5f, 0.85f, 0.25f);
          s.op (4).env (0.1f, 0.5f, 0.8f, 0.25f);
          s.mod (2, 1, 0.58f).mod (4, 3, 0.5f);
          s.chorus (S::chorusI, 0.3f).reverb (0.35f, 4.0f).mono (0.06f);
          s.master (5.7f);
      } },
    { "Machine_Language", [] (Sound& s)
      {
          s.op (1).shape (S::square).level (0.77f).env (0.001f, 0.06f, 0.6f, 0.03f);
          // Ratio 4 decays in 0.05 to 0.1, an odd-harmonic bite at the start of each note.
          s.op (2).ratio (4.0f).env (0.001f, 0.05f, 0.1f, 0.03f);
          s.mod (2, 1, 0.6f);
          s.mono();
          s.master (6.0f);
      } },
    { "Mystery_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.8f).env (0.02f, 0.6f, 0.85f, 0.3f);
          // Ratio 1.5 over the triangle gives sidebands at 2.5 and 0.5.
          s.op (2).ratio (1.5f).env (0.02f, 0.6f, 0.7f, 0.3f);
          s.mod (2, 1, 0.5f);
          s.drift (0.3f).chorus (S::chorusII, 0.3f).reverb (0.35f, 5.0f).mono (0.12f);
          s.master (6.0f);
      } },
    { "Ohhh", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.05f, 0.6f, 0.9f, 0.25f);
          s.op (2).ratio (2.0f).env (0.05f, 0.6f, 0.8f, 0.25f);
          // Ops 3 at 2 and 5 at 3 are heard plainly, adding harmonics beside the single pair.
          s.op (3).ratio (2.0f).level (0.3f).env (0.06f, 0.6f, 0.9f, 0.25f);
          s.op (5).ratio (3.0f).level (0.08f).env (0.07f, 0.6f, 0.9f, 0.25f);
          s.mod (2, 1, 0.4f);
          s.drift (0.1f).chorus (S::chorusI, 0.3f).reverb (0.3f, 3.0f).mono (0.08f);
          s.master (5.3f);
      } },
    { "Optimistic_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.72f).env (0.003f, 0.4f, 0.85f, 0.15f);
          s.op (2).env (0.002f, 0.4f, 0.7f, 0.15f);
          // The square an octave up is heard plainly.
          s.op (3).ratio (2.0f).shape (S::square).level (0.27f).env (0.003f, 0.4f, 0.85f, 0.15f);
          s.mod (2, 1, 0.45f);
          s.chorus (S::chorusI, 0.25f).mono (0.05f);
          s.master (6.0f);
      } },
    { "Robot_Extinction", [] (Sound& s)
      {
          s.op (1).level (0.8f).env (0.001f, 0.4f, 0.85f, 0.12f);
          s.op (2).ratio (1.5f).env (0.001f, 0.4f, 0.8f, 0.12f);
          s.op (6).ratio (1.5f).env (0.001f, 0.4f, 0.8f, 0.12f);
          // Op 6 drives op 2 at the same ratio of 1.5, and op 2 drives op 1 at 0.72, about 0.27
          // through the fourth power.
          s.mod (2, 1, 0.72f).mod (6, 2, 0.5f).feedback (0.58f);
          s.drift (0.5f).mono (0.05f);
          s.master (6.0f);
      } },
    { "Sim_Lead", [] (Sound& s)
      {
          // One shared-ratio pair and nothing else.
          s.op (1).level (0.8f).env (0.005f, 0.5f, 0.85f, 0.15f);
          s.op (2).env (0.005f, 0.5f, 0.7f, 0.15f);
          s.mod (2, 1, 0.55f);
          s.mono (0.05f);
          s.master (6.0f);
      } },
    { "Sorry", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.8f).env (0.05f, 0.8f, 0.85f, 0.4f);
          // The modulator's attack of 0.3 against the triangle's 0.05 makes the tone brighten
          // after the note starts.
          s.op (2).ratio (2.0f).env (0.3f, 0.8f, 0.7f, 0.4f);
          s.mod (2, 1, 0.4f);
          s.drift (0.15f).reverb (0.4f, 5.0f).mono (0.2f);
          s.master (6.0f);
      } },
    { "SuperSaw", [] (Sound& s)
      {
          // Six saws with no modulation: detuned by 0, +12, −12, +25 and −25 cents, plus an octave
          // at +5 cents, at levels of 0.28, 0.18 and 0.12.
          s.op (1).shape (S::saw).level (0.28f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.op (2).shape (S::saw).fine (12.0f).level (0.28f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.op (3).shape (S::saw).fine (-12.0f).level (0.28f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.op (4).ratio (2.0f).shape (S::saw).fine (5.0f).level (0.12f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.op (5).shape (S::saw).fine (25.0f).level (0.18f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.op (6).shape (S::saw).fine (-25.0f).level (0.18f).env (0.005f, 0.5f, 0.9f, 0.25f);
          s.drift (0.25f).chorus (S::chorusBoth, 0.5f).reverb (0.2f, 2.5f).mono (0.04f);
          s.master (2.6f);
      } },
    { "Surprise", [] (Sound& s)
      {
          s.op (1).level (0.57f).env (0.003f, 0.6f, 0.8f, 0.15f);
          // Ratio 2.76 gives inharmonic sidebands at 3.76 and 1.76. Its sustain of 0.2 lets them
          // fade after the 0.6 decay.
          s.op (2).ratio (2.76f).env (0.001f, 0.6f, 0.2f, 0.1f);
          // The triangle at ratio 3 is heard plainly.
          s.op (3).ratio (3.0f).shape (S::triangle).level (0.23f).env (0.003f, 0.6f, 0.8f, 0.15f);
          s.mod (2, 1, 0.55f);
          s.mono (0.03f);
          s.master (6.0f);
      } },
    { "The_Edge", [] (Sound& s)
      {
          s.op (1).level (0.6f).env (0.002f, 0.3f, 0.9f, 0.1f);
          s.op (2).ratio (2.0f).env (0.001f, 0.3f, 0.8f, 0.1f);
          s.op (3).shape (S::square).level (0.15f).env (0.002f, 0.3f, 0.9f, 0.1f);
          s.op (6).ratio (2.0f).env (0.001f, 0.3f, 0.8f, 0.1f);
          // Op 6 drives op 2 at the same ratio of 2, and op 2 drives op 1.
          s.mod (2, 1, 0.6f).mod (6, 2, 0.5f).feedback (0.55f);
          s.mono (0.02f);
          s.master (6.0f);
      } },
    { "Traditions", [] (Sound& s)
      {
          // A double reed: a strong third-harmonic modulator, the third itself from a carrier
          // of its own (the modulation leaves it out), and a slow drift in pitch.
          s.op (1).level (0.8f).env (0.03f, 0.5f, 0.9f, 0.2f);
          s.op (2).ratio (3.0f).env (0.03f, 0.5f, 0.8f, 0.2f);
          s.op (3).ratio (3.0f).level (0.2f).env (0.04f, 0.5f, 0.8f, 0.2f);
          // 1 ± 3n gives 4, 2, 7, 5, 10 and 8, never a multiple of 3, so op 3 supplies that
          // partial. 0.6 acts as about 0.13.
          s.mod (2, 1, 0.6f);
          s.drift (0.1f).reverb (0.3f, 3.0f).mono (0.12f);
          s.master (6.0f);
      } },
    { "Warm_Lead", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.64f).env (0.01f, 0.5f, 0.85f, 0.2f);
          s.op (2).env (0.01f, 0.5f, 0.7f, 0.2f);
          // Op 3 at 0.5 is a sub heard plainly.
          s.op (3).ratio (0.5f).level (0.29f).env (0.01f, 0.5f, 0.9f, 0.2f);
          // 0.42 acts as about 0.031.
          s.mod (2, 1, 0.42f);
          s.chorus (S::chorusI, 0.35f).reverb (0.2f, 2.5f).mono (0.08f);
          s.master (6.0f);
      } },
};

// Most keys give their modulators a vel of 1.0, above their carriers' values.
const std::vector<PresetDesign> keys {
    { "Calming_Keys", [] (Sound& s)
      {
          // The carrier decays over 2.5 to 0.2 and the modulator over 1.0 to 0.1, so the bright
          // start mellows while the body lasts.
          s.op (1).level (0.7f).vel (0.7f).env (0.002f, 2.5f, 0.2f, 0.4f);
          s.op (2).vel (1.0f).env (0.001f, 1.0f, 0.1f, 0.3f);
          s.mod (2, 1, 0.45f);
          s.chorus (S::chorusI, 0.4f).reverb (0.35f, 3.5f);
          s.master (4.8f);
      } },
    { "Detuned_Toy", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.7f).env (0.001f, 1.2f, 0.0f, 0.2f);
          s.op (2).ratio (3.5f).vel (1.0f).env (0.001f, 0.3f, 0.0f, 0.1f);
          // Op 3 at +20 cents beats hard against op 1. Its modulator, op 4 at 3.5, stays untuned
          // and above it.
          s.op (3).fine (20.0f).level (0.4f).vel (0.7f).env (0.001f, 1.2f, 0.0f, 0.2f);
          s.op (4).ratio (3.5f).vel (1.0f).env (0.001f, 0.3f, 0.0f, 0.1f);
          // Both pairs use ratio 3.5, giving sidebands at 4.5 and 2.5.
          s.mod (2, 1, 0.5f).mod (4, 3, 0.45f);
          s.drift (0.4f).reverb (0.15f, 1.5f);
          s.master (3.9f);
      } },
    { "Electric_Piano", [] (Sound& s)
      {
          // Body from a gentle 1:1 pair, the tine from a fast 14:1 strike on a second carrier.
          s.op (1).level (0.75f).vel (0.6f).env (0.001f, 3.0f, 0.1f, 0.35f);
          s.op (2).vel (1.0f).env (0.001f, 1.5f, 0.1f, 0.3f);
          s.op (3).level (0.3f).vel (0.8f).env (0.001f, 0.6f, 0.0f, 0.2f);
          // The 14:1 tine gives sidebands at 15 and 13, gone within 0.25. 0.55 acts as about 0.09.
          s.op (4).ratio (14.0f).vel (1.0f).env (0.001f, 0.25f, 0.0f, 0.1f);
          s.mod (2, 1, 0.5f).mod (4, 3, 0.55f);
          s.chorus (S::chorusI, 0.3f).reverb (0.2f, 2.0f);
          s.master (1.5f);
      } },
    { "EP_Classic", [] (Sound& s)
      {
          s.op (1).level (0.8f).vel (0.6f).env (0.001f, 2.8f, 0.15f, 0.3f);
          s.op (2).vel (1.0f).env (0.001f, 1.2f, 0.15f, 0.3f);
          // Ratio 7 dies to nothing in 0.15, a short high strike on op 1.
          s.op (3).ratio (7.0f).vel (1.0f).env (0.001f, 0.15f, 0.0f, 0.1f);
          s.mod (2, 1, 0.55f).mod (3, 1, 0.4f);
          s.chorus (S::chorusII, 0.3f).reverb (0.2f, 2.0f);
          s.master (4.1f);
      } },
    { "Ethereal_Keys", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.6f).env (0.005f, 3.0f, 0.3f, 1.2f);
          // Ratio 4 over op 1 gives sidebands at 5 and 3. Op 3, at ratio 2 and +7 cents, rings
          // plainly.
          s.op (2).ratio (4.0f).vel (1.0f).env (0.005f, 1.5f, 0.2f, 1.0f);
          s.op (3).ratio (2.0f).fine (7.0f).level (0.3f).vel (0.6f).env (0.01f, 3.0f, 0.3f, 1.2f);
          s.mod (2, 1, 0.42f);
          s.chorus (S::chorusBoth, 0.4f).reverb (0.5f, 6.0f);
          s.master (4.6f);
      } },
    { "Glass_Organ", [] (Sound& s)
      {
          // Every operator here holds at a sustain of 1.0, so the note stays at full level until
          // release.
          s.op (1).level (0.46f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.08f);
          s.op (3).ratio (2.0f).level (0.33f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.08f);
          // Op 4 at 7 over op 3 at 2 gives sidebands at 9, 5, 16 and 12. Ops 1 and 5 sound plainly
          // at 1 and 4.
          s.op (4).ratio (7.0f).vel (1.0f).env (0.005f, 0.3f, 1.0f, 0.08f);
          s.op (5).ratio (4.0f).level (0.2f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.08f);
          s.mod (4, 3, 0.35f);
          s.chorus (S::chorusBoth, 0.4f).reverb (0.2f, 2.5f);
          s.master (3.2f);
      } },
    { "Organ", [] (Sound& s)
      {
          // Six drawbars; operator 6's touch of feedback is the key click's grit.
          const float ratios[] { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f };
          const float levels[] { 0.3f, 0.3f, 0.2f, 0.2f, 0.15f, 0.12f };
          // Each operator takes its ratio and level from the two arrays at index n − 1, and all
          // share one envelope held at a sustain of 1.0.
          for (int n = 1; n <= 6; ++n)
              s.op (n).ratio (ratios[n - 1]).level (levels[n - 1]).env (0.005f, 0.3f, 1.0f, 0.05f);
          // The velocity loop stops at 5, leaving op 6 with whatever vel it already has.
          for (int n = 1; n <= 5; ++n)
              s.op (n).vel (0.6f);
          // There are no mod calls: the six operators are heard side by side.
          s.feedback (0.3f).chorus (S::chorusBoth, 0.5f).reverb (0.15f, 2.0f);
          s.master (3.0f);
      } },
    { "_888_Organ", [] (Sound& s)
      {
          s.op (1).ratio (0.5f).level (0.35f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.05f);
          s.op (2).ratio (1.5f).level (0.35f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.05f);
          s.op (3).level (0.35f).vel (0.5f).env (0.005f, 0.3f, 1.0f, 0.05f);
          // Op 4 at 3 carries a level but a sustain of 0, so it sounds only over its 0.35 decay.
          // It is a percussive third over three sustained operators at 0.5, 1.5 and 1.
          s.op (4).ratio (3.0f).level (0.3f).vel (1.0f).env (0.001f, 0.35f, 0.0f, 0.05f);
          s.chorus (S::chorusBoth, 0.45f).reverb (0.15f, 2.0f);
          s.master (2.6f);
      } },
    { "Soft_Keys", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.76f).vel (0.8f).env (0.004f, 2.0f, 0.2f, 0.4f);
          s.op (2).vel (1.0f).env (0.002f, 0.8f, 0.1f, 0.3f);
          // 0.35 acts as about 0.015 on the triangle.
          s.mod (2, 1, 0.35f);
          s.reverb (0.3f, 3.0f);
          s.master (5.5f);
      } },
    { "Sunday_Octaves", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.7f).env (0.002f, 2.5f, 0.15f, 0.4f);
          s.op (2).vel (1.0f).env (0.001f, 0.8f, 0.1f, 0.3f);
          s.op (3).ratio (2.0f).level (0.4f).vel (0.7f).env (0.002f, 2.0f, 0.15f, 0.4f);
          s.op (4).ratio (2.0f).vel (1.0f).env (0.001f, 0.6f, 0.1f, 0.3f);
          // Two pairs an octave apart, each sharing its ratio exactly.
          s.mod (2, 1, 0.48f).mod (4, 3, 0.42f);
          s.reverb (0.3f, 3.0f);
          s.master (3.3f);
      } },
    { "Sunrise", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.6f).env (0.01f, 2.5f, 0.4f, 0.8f);
          s.op (2).ratio (2.0f).vel (1.0f).env (0.01f, 1.5f, 0.3f, 0.6f);
          // Op 3 at ratio 3 is heard plainly, while op 2 at 2 colours op 1.
          s.op (3).ratio (3.0f).level (0.2f).vel (0.6f).env (0.02f, 2.0f, 0.3f, 0.8f);
          s.mod (2, 1, 0.48f);
          s.chorus (S::chorusI, 0.35f).reverb (0.4f, 4.0f);
          s.master (4.2f);
      } },
    { "Toy_Piano", [] (Sound& s)
      {
          s.op (1).level (0.65f).vel (0.8f).env (0.001f, 0.9f, 0.0f, 0.2f);
          // Ratio 4.2 gives inharmonic sidebands at 5.2 and 3.2.
          s.op (2).ratio (4.2f).vel (1.0f).env (0.001f, 0.3f, 0.0f, 0.1f);
          s.op (3).ratio (7.0f).level (0.12f).vel (0.8f).env (0.001f, 0.4f, 0.0f, 0.1f);
          s.mod (2, 1, 0.5f);
          s.reverb (0.15f, 1.5f);
          s.master (5.8f);
      } },
    { "Vintage_Keys", [] (Sound& s)
      {
          s.op (1).level (0.7f).vel (0.7f).env (0.001f, 2.0f, 0.2f, 0.25f);
          s.op (2).vel (1.0f).env (0.001f, 0.5f, 0.2f, 0.2f);
          // Ratio 3 at 0.35 decays to nothing in 0.1, a brief tine.
          s.op (3).ratio (3.0f).vel (1.0f).env (0.001f, 0.1f, 0.0f, 0.1f);
          s.mod (2, 1, 0.58f).mod (3, 1, 0.35f);
          s.drift (0.15f).chorus (S::chorusII, 0.3f).reverb (0.15f, 2.0f);
          s.master (4.3f);
      } },
};

// Most plucks first set shape, level and vel, then strike the same operator, because strike only
// sets the envelope.
const std::vector<PresetDesign> plucks {
    { "CyberPluck", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.73f).vel (0.6f);
          // strike (op 1, 0.6) becomes env (0.001, 0.6, 0.0, 0.1).
          strike (s.op (1), 0.6f);
          s.op (2).ratio (2.0f);
          // The modulator's decay is a third of the carrier's, so brightness dies first.
          strike (s.op (2), 0.2f);
          s.mod (2, 1, 0.62f);
          s.chorus (S::chorusII, 0.3f).reverb (0.12f, 1.5f);
          s.master (6.0f);
      } },
    { "Industrial_Pluck", [] (Sound& s)
      {
          s.op (1).shape (S::square).level (0.72f).vel (0.6f);
          strike (s.op (1), 0.5f, 0.08f);
          s.op (2).ratio (1.41f);
          strike (s.op (2), 0.2f, 0.05f);
          // Op 6 is only struck, so it keeps the default ratio and has no level. It modulates op 1
          // and carries the 0.7 feedback.
          strike (s.op (6), 0.15f, 0.05f);
          s.mod (2, 1, 0.6f).mod (6, 1, 0.45f).feedback (0.7f);
          s.reverb (0.1f, 1.2f);
          s.master (4.0f);
      } },
    { "Metallic_Pluck", [] (Sound& s)
      {
          s.op (1).level (0.7f).vel (0.6f);
          strike (s.op (1), 0.8f);
          // Ratio 3.53 gives inharmonic sidebands at 4.53 and 2.53.
          s.op (2).ratio (3.53f);
          strike (s.op (2), 0.4f);
          // Op 3 at +10 cents is a plain second carrier.
          s.op (3).fine (10.0f).level (0.3f);
          strike (s.op (3), 0.7f);
          s.mod (2, 1, 0.6f);
          s.reverb (0.12f, 1.5f);
          s.master (3.2f);
      } },
    { "Ow_Pluck", [] (Sound& s)
      {
          // The modulator opens a moment after the strike and closes again: "ow".
          s.op (1).level (0.7f).vel (0.6f);
          strike (s.op (1), 0.9f);
          // An attack of 0.03 instead of strike's 0.001 and a decay of 0.35 to nothing set the
          // timing of the "ow".
          s.op (2).env (0.03f, 0.35f, 0.0f, 0.1f);
          // The octave on op 3 is heard plainly.
          s.op (3).ratio (2.0f).level (0.2f);
          strike (s.op (3), 0.6f);
          s.mod (2, 1, 0.62f);
          s.reverb (0.12f, 1.5f);
          s.master (2.9f);
      } },
    { "pluck_exe", [] (Sound& s)
      {
          s.op (1).shape (S::square).level (0.68f).vel (0.5f);
          strike (s.op (1), 0.35f, 0.05f);
          s.op (2).ratio (3.0f);
          // Ratio 3 is struck for 0.1 with a 0.05 release.
          strike (s.op (2), 0.1f, 0.05f);
          s.mod (2, 1, 0.55f);
          s.master (4.3f);
      } },
    { "Retro_Pluck", [] (Sound& s)
      {
          s.op (1).shape (S::triangle).level (0.72f).vel (0.6f);
          strike (s.op (1), 0.5f);
          s.op (2).ratio (2.0f);
          strike (s.op (2), 0.15f);
          // 0.45 acts as about 0.04 on the triangle.
          s.mod (2, 1, 0.45f);
          s.chorus (S::chorusI, 0.3f).reverb (0.12f, 1.5f);
          s.master (4.4f);
      } },
    { "Rich_Pluck", [] (Sound& s)
      {
          s.op (1).level (0.45f).vel (0.6f);
          strike (s.op (1), 1.0f, 0.2f);
          // Op 2 is only struck: default ratio and no level, so it modulates op 1 at 0.55.
          strike (s.op (2), 0.3f);
          s.op (3).fine (8.0f).level (0.4f).vel (0.6f);
          strike (s.op (3), 1.0f, 0.2f);
          s.op (4).fine (8.0f); // tuned with its carrier, so the pair stays locked
          strike (s.op (4), 0.3f);
          // The octave at −6 cents is heard plainly.
          s.op (5).ratio (2.0f).fine (-6.0f).level (0.2f).vel (0.6f);
          strike (s.op (5), 0.8f, 0.2f);
          s.mod (2, 1, 0.55f).mod (4, 3, 0.55f);
          s.chorus (S::chorusBoth, 0.35f).reverb (0.12f, 1.8f);
          s.master (1.9f);
      } },
    { "Simple_Pluck", [] (Sound& s)
      {
          s.op (1).level (0.8f).vel (0.6f);
          strike (s.op (1), 0.7f);
          // Op 2's only setting is the strike, so it is a default-ratio modulator for op 1.
          strike (s.op (2), 0.25f);
          s.mod (2, 1, 0.55f);
          s.master (3.8f);
      } },
    { "Synthetic_Pluck", [] (Sound& s)
      {
          s.op (1).shape (S::saw).level (0.55f).vel (0.6f);
          strike (s.op (1), 0.45f, 0.08f);
          strike (s.op (2), 0.12f, 0.05f);
          // The square at 0.5 is heard plainly.
          s.op (3).ratio (0.5f).shape (S::square).level (0.18f);
          strike (s.op (3), 0.45f, 0.08f);
          s.mod (2, 1, 0.55f);
          s.reverb (0.1f, 1.2f);
          s.master (4.8f);
      } },
};

// Bells: inharmonic ratios, modulators dying faster than their carriers so the strike is
// bright and the tail pure. The envelopes fall in straight lines, so a bell's long tail is
// one quiet partial of its own that outlasts the strike by seconds, beating gently against
// the strike's partial, with the reverb carrying it further.
const std::vector<PresetDesign> bells {
    { "Additive_Bell", [] (Sound& s)
      {
          // Partials of a struck bar, each dying the faster the higher it is; the hum an
          // octave below is the tail.
          const float ratios[] { 1.0f, 2.76f, 5.4f, 8.93f, 0.5f, 13.34f };
          // Each operator is one partial at its own level. Op 5, the hum at ratio 0.5, is the
          // quietest at 0.01, though it lasts longest.
          const float levels[] { 0.4f, 0.25f, 0.15f, 0.1f, 0.01f, 0.05f };
          // Each decay is also used as that partial's release, so the hum at 4.5 also releases
          // over 4.5.
          const float decays[] { 1.3f, 0.9f, 0.6f, 0.4f, 4.5f, 0.25f };
          for (int n = 1; n <= 6; ++n)
          {
              s.op (n).ratio (ratios[n - 1]).level (levels[n - 1]);
              // For example, op 2 becomes ratio 2.76, level 0.25 and env (0.001, 0.9, 0.0, 0.9).
              // No mod call follows, so this bell is purely additive.
              strike (s.op (n), decays[n - 1], decays[n - 1]);
          }
          // The velocity loop stops at 5, leaving op 6 with whatever vel it already has.
          for (int n = 1; n <= 5; ++n)
              s.op (n).vel (0.5f);
          s.reverb (0.07f, 4.5f);
          s.master (2.2f);
      } },
    { "Ambiant_bell", [] (Sound& s)
      {
          // Op 1 sets its env directly: the same zero sustain as strike, but with a 0.002 attack
          // and a 1.2 release.
          s.op (1).level (0.6f).vel (0.5f).env (0.002f, 1.3f, 0.0f, 1.2f);
          s.op (2).ratio (3.5f);
          strike (s.op (2), 0.8f, 0.8f);
          s.op (3).ratio (2.0f).fine (5.0f).level (0.3f).vel (0.5f).env (0.002f, 1.2f, 0.0f, 1.2f);
          s.op (4).ratio (7.1f);
          strike (s.op (4), 0.5f, 0.5f);
          // The tail at ratio 1 and +3 cents beats slowly against op 1 and decays over 4.5,
          // against op 1's 1.3.
          ring (s.op (5), 1.0f, 3.0f, 0.01f);
          // Op 2 at 3.5 over op 1 gives sidebands at 4.5 and 2.5. Op 4 at 7.1 over op 3 at 2 gives
          // 9.1 and 5.1.
          s.mod (2, 1, 0.52f).mod (4, 3, 0.45f);
          s.chorus (S::chorusI, 0.3f).reverb (0.07f, 4.5f);
          s.master (3.1f);
      } },
    { "Atmospheric_Bell", [] (Sound& s)
      {
          s.op (1).level (0.55f).vel (0.5f).env (0.01f, 1.05f, 0.0f, 1.2f);
          s.op (2).ratio (1.41f);
          // The modulator's 0.85 decay is shorter than op 1's 1.05, so the strike's brightness
          // goes first.
          strike (s.op (2), 0.85f, 1.0f);
          // Op 3 at 4 is heard plainly.
          s.op (3).ratio (4.0f).level (0.15f).vel (0.5f);
          strike (s.op (3), 0.7f, 0.6f);
          // The tail sits at ratio 1 and +4 cents, beside op 1.
          ring (s.op (4), 1.0f, 4.0f, 0.01f);
          s.mod (2, 1, 0.55f);
          s.drift (0.2f).chorus (S::chorusBoth, 0.3f).reverb (0.05f, 3.0f);
          s.master (5.9f);
      } },
    { "Carillon", [] (Sound& s)
      {
          // A tower bell: strike, a hum an octave below and a minor-third tierce above; the hum
          // rings on longest.
          s.op (1).level (0.5f).vel (0.5f);
          strike (s.op (1), 1.35f, 1.2f);
          // Op 2 at 2.4 over op 1 gives sidebands at 3.4 and 1.4.
          s.op (2).ratio (2.4f);
          strike (s.op (2), 1.0f, 1.0f);
          s.op (3).ratio (0.5f).level (0.3f).vel (0.5f);
          strike (s.op (3), 1.35f, 1.2f);
          // The tail at 0.5 and −4 cents sits beside op 3's hum and beats against it.
          ring (s.op (4), 0.5f, -4.0f, 0.01f);
          // 1.19 is close to 2^(3/12) ≈ 1.189.
          s.op (5).ratio (1.19f).level (0.25f).vel (0.5f);
          strike (s.op (5), 1.0f, 1.0f);
          s.mod (2, 1, 0.58f);
          s.reverb (0.07f, 4.5f);
          s.master (2.7f);
      } },
    { "Crystalline_Bell", [] (Sound& s)
      {
          // Op 1 is at ratio 2, so this bell's main partial sits an octave above the note.
          s.op (1).ratio (2.0f).level (0.53f).vel (0.5f);
          strike (s.op (1), 1.2f, 1.0f);
          // Ratio 7.13 over 2 gives sidebands at 9.13 and 5.13.
          s.op (2).ratio (7.13f);
          strike (s.op (2), 0.6f, 0.5f);
          // Ratio 5.19 is heard plainly.
          s.op (3).ratio (5.19f).level (0.18f).vel (0.5f);
          strike (s.op (3), 0.5f, 0.5f);
          // The tail at ratio 2 and +3 cents follows op 1.
          ring (s.op (4), 2.0f, 3.0f, 0.01f);
          s.mod (2, 1, 0.5f);
          s.chorus (S::chorusII, 0.3f).reverb (0.07f, 4.5f);
          s.master (4.6f);
      } },
    { "Glass_Marimba", [] (Sound& s)
      {
          // A tuned bar: partials at 1, 4 and 10, short as a bar's are, in a small room.
          s.op (1).level (0.7f).vel (0.7f);
          strike (s.op (1), 0.8f, 0.4f);
          // Op 2 at 4 over op 1 gives sidebands at 5, 3, 9 and 7, gone within 0.15.
          s.op (2).ratio (4.0f).vel (1.0f);
          strike (s.op (2), 0.15f, 0.1f);
          // Ratio 10 is heard plainly at a level of 0.08.
          s.op (3).ratio (10.0f).level (0.08f).vel (0.7f);
          strike (s.op (3), 0.12f, 0.1f);
          s.mod (2, 1, 0.45f);
          s.reverb (0.15f, 2.0f);
          s.master (5.5f);
      } },
    { "Promised_Future", [] (Sound& s)
      {
          // Op 1 sets its env directly, with a 1.3 release.
          s.op (1).level (0.5f).vel (0.5f).env (0.003f, 1.2f, 0.0f, 1.3f);
          s.op (2).ratio (1.5f);
          strike (s.op (2), 0.9f, 0.9f);
          // Ratio 3.99 is a hair under 4. It is modulated by op 4 at 11.5, giving sidebands at
          // 15.49 and 7.51.
          s.op (3).ratio (3.99f).level (0.2f).vel (0.5f);
          strike (s.op (3), 1.0f, 1.0f);
          s.op (4).ratio (11.5f);
          strike (s.op (4), 0.3f, 0.3f);
          // The tail at ratio 1 and −3 cents.
          ring (s.op (5), 1.0f, -3.0f, 0.01f);
          s.mod (2, 1, 0.5f).mod (4, 3, 0.4f);
          s.drift (0.1f).chorus (S::chorusI, 0.35f).reverb (0.03f, 4.5f);
          s.master (5.2f);
      } },
    { "Raya_Bell", [] (Sound& s)
      {
          // Gamelan: a pair of slightly detuned bells beating against each other.
          s.op (1).level (0.55f).vel (0.5f);
          strike (s.op (1), 1.3f, 1.0f);
          s.op (2).ratio (2.92f);
          strike (s.op (2), 1.1f, 1.0f);
          // Op 3 at +15 cents is the second bell of the pair. Each bell has its own modulator at
          // 2.92.
          s.op (3).fine (15.0f).level (0.3f).vel (0.5f);
          strike (s.op (3), 1.3f, 1.0f);
          // Op 4 at 2.92 over op 3 gives sidebands near 3.92 and 1.92, matching op 1's pair.
          s.op (4).ratio (2.92f);
          strike (s.op (4), 1.0f, 1.0f);
          // The tail at +8 cents.
          ring (s.op (5), 1.0f, 8.0f, 0.01f);
          s.mod (2, 1, 0.55f).mod (4, 3, 0.5f);
          s.reverb (0.07f, 4.5f);
          s.master (3.3f);
      } },
    { "Small_Bell", [] (Sound& s)
      {
          // Op 1 is at ratio 3, so the strike sounds at three times the note.
          s.op (1).ratio (3.0f).level (0.71f).vel (0.5f);
          strike (s.op (1), 0.8f, 0.6f);
          // Ratio 4.24 over 3 gives sidebands at 7.24 and 1.24.
          s.op (2).ratio (4.24f);
          strike (s.op (2), 0.4f, 0.4f);
          // The tail at ratio 3 and +4 cents follows op 1.
          ring (s.op (3), 3.0f, 4.0f, 0.01f);
          s.mod (2, 1, 0.5f);
          s.reverb (0.07f, 4.5f);
          s.master (4.7f);
      } },
    { "Tubular_Bell", [] (Sound& s)
      {
          s.op (1).level (0.5f).vel (0.5f);
          strike (s.op (1), 1.25f, 1.3f);
          s.op (2).ratio (3.5f);
          // The modulator's decay of 1.2 is close to the carrier's 1.25, so the brightness holds
          // almost as long as the strike.
          strike (s.op (2), 1.2f, 1.0f);
          s.op (3).ratio (2.0f).level (0.25f).vel (0.5f);
          strike (s.op (3), 1.0f, 1.0f);
          // Op 4 at 5.6 over op 3 at 2 gives sidebands at 7.6 and 3.6.
          s.op (4).ratio (5.6f);
          strike (s.op (4), 0.6f, 0.6f);
          ring (s.op (5), 1.0f, 3.0f, 0.01f);
          s.mod (2, 1, 0.55f).mod (4, 3, 0.45f);
          s.reverb (0.05f, 4.5f);
          s.master (4.4f);
      } },
    { "Mistery_Bell", [] (Sound& s)
      {
          s.op (1).level (0.71f).vel (0.5f);
          strike (s.op (1), 1.2f, 1.3f);
          // Op 2 at 1.73 over op 1 gives sidebands at 2.73 and 0.73.
          s.op (2).ratio (1.73f);
          strike (s.op (2), 1.0f, 1.0f);
          ring (s.op (3), 1.0f, -6.0f, 0.01f);
          s.op (6).ratio (0.71f);
          strike (s.op (6), 0.8f, 0.8f);
          // Op 6 at 0.71, with a feedback of 0.4, drives op 2, and op 2 drives op 1.
          s.mod (2, 1, 0.6f).mod (6, 2, 0.45f).feedback (0.4f);
          s.drift (0.5f).reverb (0.05f, 4.5f);
          s.master (4.2f);
      } },
};

// Every operator in this group is shaped by strike, so every sound here ends without sustain.
const std::vector<PresetDesign> percussion {
    { "Bright_Perc", [] (Sound& s)
      {
          s.op (1).level (0.7f).vel (0.7f);
          strike (s.op (1), 0.3f);
          // Ratio 3.17 gives sidebands at 4.17 and 2.17, gone within 0.08.
          s.op (2).ratio (3.17f);
          strike (s.op (2), 0.08f, 0.05f);
          // The noise is heard directly for 0.05.
          s.op (3).shape (S::noise).level (0.12f);
          strike (s.op (3), 0.05f, 0.03f);
          s.mod (2, 1, 0.6f);
          s.master (4.0f);
      } },
    { "Clap", [] (Sound& s)
      {
          // Noise phase-modulating a high sine: a band of noise, plus a dry burst on top.
          s.op (1).ratio (4.0f).level (0.6f).vel (0.7f);
          strike (s.op (1), 0.2f);
          // The noise drives op 1 at ratio 4 at 0.7, about 0.24 through the fourth power.
          s.op (2).shape (S::noise);
          strike (s.op (2), 0.2f);
          s.op (3).shape (S::noise).level (0.2f).vel (0.7f);
          strike (s.op (3), 0.05f, 0.03f);
          s.mod (2, 1, 0.7f);
          s.reverb (0.12f, 1.0f);
          s.master (5.5f);
      } },
    { "Kick", [] (Sound& s)
      {
          // Carrier at 0.5 and modulator at 1.5: sidebands at 2.0, 1.0, 3.5 and 2.5, all within
          // the modulator's 0.04 decay. After that, op 1 alone carries the body.
          s.op (1).ratio (0.5f).level (1.0f).vel (0.5f);
          strike (s.op (1), 0.35f, 0.05f);
          s.op (2).ratio (1.5f);
          strike (s.op (2), 0.04f, 0.02f);
          // The noise click lasts 0.015.
          s.op (3).shape (S::noise).level (0.1f);
          strike (s.op (3), 0.015f, 0.01f);
          s.mod (2, 1, 0.6f);
          s.master (1.4f);
      } },
    { "Stomp", [] (Sound& s)
      {
          s.op (1).ratio (0.5f).level (0.9f).vel (0.6f);
          strike (s.op (1), 0.5f);
          // The noise modulates the 0.5 carrier for 0.08 at 0.45.
          s.op (2).shape (S::noise);
          strike (s.op (2), 0.08f, 0.05f);
          // The noise is heard directly for 0.12.
          s.op (3).shape (S::noise).level (0.15f);
          strike (s.op (3), 0.12f, 0.05f);
          s.mod (2, 1, 0.45f);
          s.reverb (0.15f, 1.2f);
          s.master (1.9f);
      } },
    { "Techno_Rhythm", [] (Sound& s)
      {
          s.op (1).level (0.72f).vel (0.6f);
          strike (s.op (1), 0.18f, 0.05f);
          s.op (2).ratio (2.5f);
          strike (s.op (2), 0.06f, 0.03f);
          // Op 6 is only struck: default ratio, no level, and a feedback of 0.6.
          strike (s.op (6), 0.1f, 0.03f);
          s.mod (2, 1, 0.62f).mod (6, 1, 0.4f).feedback (0.6f);
          s.reverb (0.1f, 1.0f);
          s.master (5.9f);
      } },
    { "Tom", [] (Sound& s)
      {
          s.op (1).level (0.85f).vel (0.6f);
          strike (s.op (1), 0.55f);
          // Ratio 1.58 gives sidebands at 2.58 and 0.58 within 0.08.
          s.op (2).ratio (1.58f);
          strike (s.op (2), 0.08f, 0.05f);
          s.op (3).shape (S::noise).level (0.08f);
          strike (s.op (3), 0.04f, 0.03f);
          s.mod (2, 1, 0.5f);
          s.reverb (0.12f, 1.2f);
          s.master (2.7f);
      } },
    { "Woodblock", [] (Sound& s)
      {
          // A hollow block rings high above the played note: its main mode, an inharmonic
          // second one, and a click of noise where the stick lands.
          s.op (1).ratio (6.0f).level (0.7f).vel (0.7f);
          strike (s.op (1), 0.12f, 0.03f);
          // Op 2 at 13.7 over op 1 at 6 gives sidebands at 19.7 and 7.7.
          s.op (2).ratio (13.7f);
          strike (s.op (2), 0.03f, 0.02f);
          // Ratio 15.3 is heard plainly.
          s.op (3).ratio (15.3f).level (0.15f).vel (0.7f);
          strike (s.op (3), 0.05f, 0.02f);
          s.op (4).shape (S::noise).level (0.05f);
          // A decay of 0.006, the shortest in this file.
          strike (s.op (4), 0.006f, 0.005f);
          s.mod (2, 1, 0.5f);
          s.reverb (0.08f, 0.8f);
          s.master (4.8f);
      } },
};

const std::vector<PresetDesign> others {
    { "Organic_Saw", [] (Sound& s)
      {
          // Two saws, the second at +6 cents, with no modulation.
          s.op (1).shape (S::saw).level (0.45f).env (0.01f, 0.5f, 0.8f, 0.2f);
          s.op (3).shape (S::saw).fine (6.0f).level (0.35f).env (0.01f, 0.5f, 0.8f, 0.2f);
          s.drift (0.5f).chorus (S::chorusI, 0.3f);
          s.master (6.0f);
      } },
    { "Organic_White_Noise", [] (Sound& s)
      {
          // A single noise operator, with nothing modulating it.
          s.op (1).shape (S::noise).level (0.45f).vel (0.3f).env (0.3f, 1.0f, 0.7f, 0.8f);
          s.chorus (S::chorusBoth, 0.4f).reverb (0.3f, 3.0f);
          s.master (6.0f);
      } },
    { "Pew", [] (Sound& s)
      {
          // A bright strike whose modulation dies fast, so the tone seems to fall: pew.
          s.op (1).ratio (4.0f).level (0.8f);
          // Op 1 at ratio 4 is the heard tone.
          strike (s.op (1), 0.25f, 0.05f);
          s.op (2).ratio (1.41f);
          strike (s.op (2), 0.2f, 0.05f);
          // 0.85 acts as about 0.52, the largest modulation amount in this file. Op 2 at 1.41
          // gives sidebands at 5.41 and 2.59 around op 1's 4.
          s.mod (2, 1, 0.85f);
          s.reverb (0.15f, 1.5f);
          s.master (4.8f);
      } },
};
} // namespace

const std::vector<PresetDesign>& factoryPresetDesigns()
{
    // A function-local static built by an immediately invoked lambda on the first call. Later
    // calls return the same vector, and its initialisation runs once even if first calls happen
    // concurrently.
    static const std::vector<PresetDesign> designs = []
    {
        // Initial_Preset's lambda does nothing, so that design is whatever a Sound holds before
        // any setter runs. It is always at index 0.
        std::vector<PresetDesign> all { { "Initial_Preset", [] (Sound&) {} } };
        // Groups are appended in this fixed order, each keeping its own order. Nothing here sorts
        // the names or checks them for duplicates.
        for (const auto* group : { &basses, &pads, &leads, &keys, &plucks, &bells, &percussion, &others })
            all.insert (all.end(), group->begin(), group->end());
        return all;
    }();
    return designs;
}
