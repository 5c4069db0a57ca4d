#pragma once
// The task list and the challenge list of the pass screen: the four daily tasks with their confirmed
// progress and a summary row, and the five one-time challenges checked once done.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>

class Bar_TaskItem : public platform::Component {
public:
    platform::Ref<platform::Text> info, proccess;
    platform::Ref<platform::SceneObject> _lock, _check;

    // "3/20", or the completed text and the check mark when `_proccess` is -1.
    void SetBar(const std::string& _info, int _proccess, int _req);
    void Check();
};

class Layer_Task : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content;  // parent of the task rows
    platform::Ref<Bar_TaskItem> alltask;           // the summary row: four tasks complete

    // Rebuilds the rows from the task records.
    void Refresh();

protected:
    void onEnable() override { Refresh(); }
};

class Layer_Challenge : public platform::Component {
public:
    platform::Ref<Bar_TaskItem> bar1, bar2, bar3, bar4, bar5;

protected:
    void onEnable() override;
};
