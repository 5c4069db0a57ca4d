// The engine's own components, registered from above every module: the widgets register themselves
// (platform/ui), the components of core, nav, render and anim are listed here, since those modules sit
// below the registry (the asset readers build their meshes and controllers).
#include "platform/anim/Animator.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/nav/NavWalkable.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostEffect.h"
#include "platform/ui/UiComponents.h"

namespace platform::assets {

void registerEngineComponents() {
    ComponentRegistry::define<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
    registerUiComponents();
    ComponentRegistry::define<nav::NavWalkable>("NavWalkable")
        .field("shape", &nav::NavWalkable::shape)
        .field("size", &nav::NavWalkable::size);
    // The mesh's local box gives attack reach; the controller of an animator is set by its owner.
    ComponentRegistry::define<MeshRenderer>("MeshRenderer")
        .field("bounds", &MeshRenderer::localBounds)
        .field("visible", &MeshRenderer::visible)
        .field("color", &MeshRenderer::color)
        .field("model", &MeshRenderer::modelName);
    ComponentRegistry::define<render::PostEffect>("PostEffect")
        .field("brightness", &render::PostEffect::brightness)
        .field("saturation", &render::PostEffect::saturation)
        .field("contrast", &render::PostEffect::contrast);
    ComponentRegistry::define<anim::Animator>("Animator");
    // Particles step only when their owner simulates them; headless they are data like the rest.
    using render::ParticleSystem;
    ComponentRegistry::define<ParticleSystem>("ParticleSystem")
        .field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("gravity", &ParticleSystem::gravity)
        .field("shape", &ParticleSystem::shape)
        .field("radius", &ParticleSystem::radius)
        .field("angle", &ParticleSystem::angle)
        .field("orbit", &ParticleSystem::orbit)
        .field("seed", &ParticleSystem::seed)
        .field("additive", &ParticleSystem::additive)
        .field("rendererEnabled", &ParticleSystem::rendererEnabled);
}

} // namespace platform::assets
