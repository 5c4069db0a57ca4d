#pragma once
// The request page of the friend screen: one row per request received.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class Layer_Request : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content, noRequest;
    void Init();

protected:
    void onEnable() override { Init(); }
};
