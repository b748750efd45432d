#pragma once
// The program's built-in resources, compiled into it as the old program's were linked into its
// executable: dialog templates and bitmaps by number.
//
//   const dialog::DialogTemplate* setup = res::dialogTemplate(res::kSetupDialog);
//   dialog::createDialog(*setup, res::bitmap, ...);

#include <cstdint>
#include <span>

#include "platform/dialog/dialog.h"

namespace res {

constexpr int kSetupDialog = 103;
constexpr int kTitleBitmap = 112;

// Null when there is no template with that number.
const dialog::DialogTemplate* dialogTemplate(int id);
// The bitmap's file bytes (an 8-bit palette PNG); empty when there is none.
std::span<const std::uint8_t> bitmap(int id);

}  // namespace res
