/*
 * Shows the task list and the challenge list from the records held by the shared TaskManager.
 * Refresh rebuilds the task rows from nothing on each call, loading one row template per record,
 * and then fills the summary row. Layer_Challenge instead adds check marks to five rows it already
 * refers to. Both read the records when their screen is enabled, so a later change shows at the
 * next enable or Refresh.
 */
#include "lobby/Layer_Task.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "lobby/ScreenText.h"
#include "lobby/TaskManager.h"
#include "platform/core/Log.h"

using namespace platform;

void Bar_TaskItem::SetBar(const std::string& _info, int _proccess, int _req) {
    screentext::Set(info, _info);
    const bool done = _proccess == Task::complete;
    screentext::Set(proccess, done ? LocalizationManager::GetMyLocalText(10164).value_or("")
                                   : std::to_string(_proccess) + "/" + std::to_string(_req));
    screentext::Show(_check, done);
    screentext::Show(_lock, !done);
}

void Bar_TaskItem::Check() {
    screentext::Show(_check, true);
    screentext::Show(_lock, false);
}

void Layer_Task::Refresh() {
    screentext::ClearChildren(content);
    const TaskManager& tm = *TaskManager::Instance();
    if (SceneObject* parent = content.get()) {
        for (const auto& [type, task] : tm.tasks) {
            SceneObject* row = AssetBundleLoader::Instance()->GetPrefabPosZero("Bar_TaskItem", &parent->transform());
            Bar_TaskItem* bar = row ? row->getComponent<Bar_TaskItem>() : nullptr;
            if (!bar) {
                log("task list: no template \"Bar_TaskItem\"");
                // A missing template would fail for every record alike, so the loop stops after
                // one log line.
                break;
            }
            bar->SetBar(task.info, task.proccess, task.req);
        }
    }
    if (Bar_TaskItem* all = alltask.get()) all->SetBar("完成4个任务。", tm.GetCompletedTaskCount(), 4);
}

void Layer_Challenge::onEnable() {
    const TaskManager& tm = *TaskManager::Instance();
    const std::pair<const Ref<Bar_TaskItem>*, std::int32_t> rows[] = {
        {&bar1, tm.Challenge1}, {&bar2, tm.Challenge2}, {&bar3, tm.Challenge3}, {&bar4, tm.Challenge4}, {&bar5, tm.Challenge5}};
    // Rows with a state of 0 or less are left as they are.
    for (const auto& [bar, state] : rows)
        if (state > 0)
            if (Bar_TaskItem* b = bar->get()) b->Check();
}
