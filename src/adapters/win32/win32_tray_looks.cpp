// 16 by 16 pixels of 32-bit colour with their alpha, and an empty mask, as CreateIconIndirect
// takes them.
#include "adapters/win32/win32_tray_looks.h"

#include <cstdint>
#include <vector>

namespace kova {
namespace {

constexpr int kSize = 16;

HICON DrawDot(std::uint32_t fill) {
    constexpr std::uint32_t kRing = 0xff303030;
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Twice the distance from the centre, so that the centre falls between pixels.
            const int dx = 2 * x + 1 - kSize;
            const int dy = 2 * y + 1 - kSize;
            const int distance = dx * dx + dy * dy;
            if (distance <= 13 * 13) {
                pixels[y * kSize + x] = distance <= 10 * 10 ? fill : kRing;
            }
        }
    }
    HBITMAP colour = CreateBitmap(kSize, kSize, 1, 32, pixels.data());
    const std::vector<std::uint8_t> maskBits(kSize * kSize / 8, 0);
    HBITMAP mask = CreateBitmap(kSize, kSize, 1, 1, maskBits.data());
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // The icon keeps copies of both.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

}  // namespace

CTrayLooks::CTrayLooks() : m_unregistered(DrawDot(0xff9a9a9a)), m_registered(DrawDot(0xff20a040)) {}

CTrayLooks::~CTrayLooks() {
    DestroyIcon(m_unregistered);
    DestroyIcon(m_registered);
}

}  // namespace kova
