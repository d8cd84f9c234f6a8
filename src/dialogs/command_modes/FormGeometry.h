#pragma once
// Form sizes as the forms give them: outer heights in twips (title bar and
// borders included, 15 twips to the pixel). Qt sizes the client area, so a
// nominal frame is taken off.
#include <QString>

namespace zq {

constexpr int kTwipsPerPixel = 15;
constexpr int kNominalFramePixels = 32;  // title bar and borders of a fixed dialog

inline int ClientHeightForOuterTwips(int twips) {
  const int h = twips / kTwipsPerPixel - kNominalFramePixels;
  return h > 1 ? h : 1;
}
inline int OuterTwipsForClientHeight(int pixels) { return (pixels + kNominalFramePixels) * kTwipsPerPixel; }

// A number as a text box shows it: up to 15 significant digits, "." as the
// decimal point ("2.143", "15", "0.1").
QString NumberText(double v);

}  // namespace zq
