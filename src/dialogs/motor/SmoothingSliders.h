#pragma once
// The waveform-smoothing gain and phase sliders of a motor window, as the
// smoothing wizard uses them: it reads where they stand and, when it finishes,
// moves them to the tuned values (the boxes beside them follow). What is
// stored in the record is still decided by the window's own OK.

namespace zq {

class SmoothingSliders {
 public:
  virtual ~SmoothingSliders() = default;
  virtual int SmoothingGain() const = 0;
  virtual int SmoothingPhase() const = 0;
  // Moves both sliders, as a user would; their boxes show the new values.
  virtual void SetSmoothing(int gain, int phase) = 0;
};

}  // namespace zq
