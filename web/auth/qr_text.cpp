/*
 * Encodes the text with libqrencode, at the smallest version that fits, and draws the modules with
 * a light border as lines of characters.
 */
#include "web/auth/qr_text.h"

#include <qrencode.h>

#include <memory>

namespace tovik::web {
namespace {

constexpr int kQuietZone = 4;

}  // namespace

std::string QrCodeText(const std::string& text, bool utf8) {
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) return {};
  const int width = code->width, size = width + 2 * kQuietZone;
  // Whether the module at (x, y) of the drawing, quiet zone included, is light.
  auto light = [&](int x, int y) {
    x -= kQuietZone;
    y -= kQuietZone;
    if (x < 0 || y < 0 || x >= width || y >= width) return true;
    // The lowest bit of a module's byte is set when it is dark.
    return (code->data[y * width + x] & 1) == 0;
  };
  std::string out;
  if (utf8) {
    for (int y = 0; y < size; y += 2) {
      for (int x = 0; x < size; ++x) {
        // The drawing's height is odd, so the last line has no lower row and leaves it blank: 21
        // modules make 29 rows and 15 lines.
        const bool top = light(x, y), bottom = y + 1 < size && light(x, y + 1);
        out += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
      }
      out += '\n';
    }
  } else {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) out += light(x, y) ? "##" : "  ";
      out += '\n';
    }
  }
  return out;
}

}  // namespace tovik::web
