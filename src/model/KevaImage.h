#pragma once
// The parameter image of the KEVA families: the frame of ParameterImage.h with
// its own byte map (noise divisor in byte 2, one stall flag word, both motors in
// full, the family's internal regeneration resistor).
#include "model/ParameterImage.h"

namespace zq {

// Builds the 161-byte image of `rec` for a KEVA drive. On success the record's
// StallPrevention is cleared in step and direction hardware mode; a refused
// build changes nothing.
ImageBuildResult BuildDownloadImageKEVA(AppState& st, DriveConfig& rec);

// Decodes an uploaded KEVA image into the current record and runs the follow-up
// (motor look-up, load inertia, current limits, motor name, mode caption).
ImageDecodeResult ParseUploadImageKEVA(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks);

}  // namespace zq
