#pragma once
// The drive's parameter image: one configuration record as the drive stores it.
// Two byte maps share one frame (161 bytes, ending in a big-endian 16-bit byte
// sum): the KEVA families use BuildDownloadImageKEVA / ParseUploadImageKEVA
// (KevaImage.h), every other family the codec here. The transfer code picks the
// codec by DriveIsKEVA at the moment of the transfer.
//
// The KOB11 model's byte map lacks the regeneration block, so it fills only 153
// bytes. The serial link sends it in a 155-byte frame; the Ethernet transfers
// send every image in the 161-byte frame, the unused bytes zero and the sum in
// the last two. Map and frame are therefore chosen apart: the map by the model,
// the frame by the caller.
//
// Encoding never sends a value that the image cannot hold: a field that does not
// fit its place is listed in the result and no image is produced. Decoding checks
// size and sum first and works on a scratch record, so a refused image changes
// nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "model/DriveConfig.h"

namespace zq {

using ImageBytes = std::vector<uint8_t>;

constexpr int kImageSize = 161;       // every transfer but the serial one of a KOB11
constexpr int kImageSizeKOB11 = 155;  // serial KOB11 frame: its map and the sum

// Serial frame size for the selected model (155 for the KOB11, else 161).
int ImageSize(const AppState& st);

// Smallest frame that holds the selected model's byte map and the sum.
int LayoutSize(const AppState& st);

// Sum of bytes 0 .. N-3 of an image of N bytes (N >= 2).
int32_t ByteSum(const ImageBytes& image);

// Writes ByteSum into the last two bytes, high byte first.
void StoreByteSum(ImageBytes& image);

// True when the last two bytes hold ByteSum mod 65536.
bool ByteSumMatches(const ImageBytes& image);

// A record field whose value has no place in the image.
struct ImageMisfit {
  std::string field;  // record field, e.g. "AnalogDeadband", "Custom.partNo", "FlexIO 3"
  std::string value;  // the record's value as text
};

struct ImageBuildResult {
  ImageBytes image;                   // complete image, sum included; empty when refused
  std::vector<ImageMisfit> misfits;   // nothing may be sent unless this is empty
  bool ok() const { return misfits.empty() && !image.empty(); }
  // The text to show when the download of the configuration named
  // `configName` is refused.
  std::string Message(const std::string& configName = std::string()) const;
};

// Builds the image of `rec` for the selected drive (not KEVA). On success the
// encoder's changes take effect: the record's StallPrevention (cleared in step
// and direction hardware mode) and OpMode (3 on CANopen drives), the address
// prefix, and for the KOB11 model the noise-filter prescaler. When refused,
// neither the record nor the state changes.
// The image has `frameSize` bytes: the map, zeros up to the sum, the sum in the
// last two. A frame smaller than LayoutSize is refused.
ImageBuildResult BuildDownloadImage(AppState& st, DriveConfig& rec, int frameSize);
// The same in the serial frame of the selected model (ImageSize).
ImageBuildResult BuildDownloadImage(AppState& st, DriveConfig& rec);

// What the decoder needs from the catalogue and the main window.
class ImageDecodeHooks {
 public:
  virtual ~ImageDecodeHooks() = default;
  // PartNoX of the integrated-motor row of model and sub-model; "" when none.
  virtual std::string GetKOBPartNoX(int model, int subModel) = 0;
  // Restores the catalogue motor from the motor block read from the image.
  virtual void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) = 0;
  virtual void ShowSubModelList(bool visible) = 0;
  // EtherNet/IP presence query; its answer is not used here.
  virtual void QueryEIP() = 0;
  virtual void LimitConfigCurrent(DriveConfig& config) = 0;
  virtual void LimitIdleCurrent(DriveConfig& config) = 0;
  // Refresh of the mode caption and the encoder rows; run on the stored record.
  virtual void ShowMotionMode() = 0;
  virtual void SummarizeEncoder() = 0;
};

struct ImageDecodeResult {
  bool ok = false;
  std::string message;  // what went wrong, when refused
  std::string title;
  // The refusal tells, where the records stay, that they did.
  bool tellsRecordsKept = false;
  // What the user reads of a refusal; `recordsKept`: nothing replaces the
  // records after it (an upload whose drive's defaults follow says so itself).
  std::string Told(bool recordsKept) const;
};

// Titles and texts of a refused upload.
extern const char* const kChecksumErrorTitle;    // "Checksum Error"
extern const char* const kChecksumErrorMessage;
extern const char* const kUploadProblemTitle;

// Checks an uploaded image of the expected size: size, all-zero content, sum.
// Returns ok or the refusal to show.
ImageDecodeResult CheckUploadImage(const ImageBytes& image, int expectedSize);

// Decodes an uploaded image (not KEVA) into the current record and runs the
// follow-up (motor look-up, load inertia, current limits, caption, summary).
// The image must have `frameSize` bytes; the map is the selected model's.
ImageDecodeResult ParseUploadImage(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks,
                                   int frameSize);
// The same for an image in the serial frame of the selected model (ImageSize).
ImageDecodeResult ParseUploadImage(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks);

}  // namespace zq
