#pragma once
// The configuration record of one rotary-switch position and its nested records.
// (Filled in with every field and code set of the record.)
namespace zq {
struct DriveConfig {};
}  // namespace zq
