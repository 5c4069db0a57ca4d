#include "framework/core/MyTranslucentImage.h"

#include "platform/core/Camera.h"

using namespace platform;

void MyTranslucentImage::onEnable() {
    if (getComponent<DarkTranslucentImage>()) isDark = true;
    CreateTranslucentImage();
}

void MyTranslucentImage::CreateTranslucentImage() {
    color = isDark ? Color{0.25f, 0.25f, 0.25f, 1.0f} : Color{0.8f, 0.8f, 0.8f, 1.0f};
    Camera* camera = Camera::main();
    const ScreenBlur* blur = camera ? camera->getComponent<ScreenBlur>() : nullptr;
    const std::shared_ptr<Texture2D> blurred = blur ? blur->blurredScreen() : nullptr;
    if (!blurred) return;
    // A copy, so that the next blur of the screen does not change this background.
    auto copy = std::make_shared<Texture2D>(*blurred);
    overrideSprite = Sprite::create(std::move(copy), {0.5f, 0.5f});
}
