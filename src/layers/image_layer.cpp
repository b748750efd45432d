/*
 * Turns script values into keyframes and, on each frame, into the state of one quad. The add
 * methods convert units as keys arrive, so the tracks already hold drawing units. Once the keys
 * are in, prepare loads the picture and readies quad and tracks; render then samples the four
 * tracks at one layer time, writes the results into the quad and draws it.
 */
#include "layers/image_layer.h"

#include "core/timer.h"
#include "display/display.h"

namespace {

VectorKey vectorKey(float time, float x, float y, const float tcb[3]) {
    VectorKey key;
    key.time = time;
    key.tension = tcb[0];
    key.continuity = tcb[1];
    key.bias = tcb[2];
    key.value = Vector3{x, y, 0.0f};
    return key;
}

}  // namespace

void ImageLayer::addPositionKey(float time, const float position[2], const float tcb[3]) {
    positionTrack.addKey(vectorKey(time, position[0], position[1], tcb));
}

void ImageLayer::addScaleKey(float time, const float percent[2], const float tcb[3]) {
    // Percent becomes a factor, so 150 is stored as 1.5 and 100 leaves the picture at its own
    // size.
    const float factor = 0.01f;
    scaleTrack.addKey(vectorKey(time, percent[0] * factor, percent[1] * factor, tcb));
}

void ImageLayer::addAngleKey(float time, float degrees) {
    ScalarKey key;
    key.time = time;
    key.value = degrees;
    angleTrack.addKey(key);
}

void ImageLayer::addColorKey(float time, const float argb[4]) {
    const float k = 0.003921569f;  // 1/255
    ColorKey key;
    key.red = argb[1] * k;
    key.green = argb[2] * k;
    key.blue = argb[3] * k;
    key.alpha = argb[0] * k;
    key.time = time;
    colorTrack.addKey(key);
}

bool ImageLayer::prepare(gfx::Device& device, ResourceCache& cache,
                         std::unique_ptr<gfx::VertexBuffer>& quadBuffer) {
    const bool loaded =
        alphaName.empty() ? quad.load(cache, name) : quad.loadWithAlpha(cache, name, alphaName);
    if (!loaded) {
        return false;
    }
    // Must follow a successful load, because the quad reads its size from the loaded texture.
    quad.prepare(device, quadBuffer);
    positionTrack.prepare();
    scaleTrack.prepare();
    angleTrack.prepare();
    colorTrack.prepare();
    return true;
}

void ImageLayer::render(Display& display, const Timer& timer) {
    // Keys count from the layer's start: with start 10, a timer at 12.5 samples the tracks at 2.5.
    const float t = static_cast<float>(timer.now()) - start;
    quad.position = positionTrack.evaluate(t);
    quad.scale = scaleTrack.evaluate(t);
    quad.angle = angleTrack.evaluate(t);
    quad.color = colorTrack.evaluateArgb(t);
    quad.draw(*display.device());
}
