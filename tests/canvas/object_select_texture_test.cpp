// Object selection on a picture whose texture is finer than the reduced working copy: the
// reduction averages stripes into colours no full-size pixel has, yet the object comes out as
// a cut at full size would give it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/tools/object_select.h"

namespace velmora::test {
namespace {

constexpr int kSide = 2000;
constexpr double kRadius = kSide * 0.3;

bool InDisc(int x, int y) {
    return std::hypot(x + 0.5 - kSide / 2.0, y + 0.5 - kSide / 2.0) < kRadius;
}

// A disc of red and yellow stripes on blue and white ones, 5 pixels each.
Bitmap StripedDisc() {
    Bitmap picture(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool stripe = ((x + y) / 5) % 2 == 0;
            std::uint8_t* p = picture.Pixel(x, y);
            p[0] = InDisc(x, y) ? (stripe ? 30 : 20) : (stripe ? 200 : 250);
            p[1] = InDisc(x, y) ? (stripe ? 20 : 220) : (stripe ? 80 : 250);
            p[2] = InDisc(x, y) ? (stripe ? 220 : 240) : (stripe ? 30 : 250);
        }
    }
    return picture;
}

TEST(ObjectSelectTexture, StripesFinerThanTheReductionStillGiveTheDisc) {
    const Bitmap picture = StripedDisc();
    struct Case {
        const char* name;
        Rect box;
    };
    for (const Case& c : {Case{"the whole picture", {0, 0, kSide, kSide}},
                          Case{"a box inside it", {150, 200, 1700, 1650}}}) {
        const std::vector<std::uint8_t> mask = SegmentObject(picture, c.box);
        long long both = 0;
        long long either = 0;
        for (int y = 0; y < c.box.height; ++y) {
            for (int x = 0; x < c.box.width; ++x) {
                const bool selected = mask[static_cast<std::size_t>(y) * c.box.width + x] != 0;
                const bool disc = InDisc(c.box.x + x, c.box.y + y);
                both += selected && disc ? 1 : 0;
                either += selected || disc ? 1 : 0;
            }
        }
        EXPECT_GT(static_cast<double>(both) / static_cast<double>(either), 0.99) << c.name;
    }
}

}  // namespace
}  // namespace velmora::test
