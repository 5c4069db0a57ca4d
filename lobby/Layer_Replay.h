#pragma once
// The replay page of the profile screen: one row per recorded replay of the player, newest first,
// each to play or delete, and a button that deletes them all.
#include "platform/core/Component.h"
#include "platform/core/Files.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

class Layer_Replay;

class Button_Replay : public platform::Component {
public:
    platform::Ref<platform::Text> num, time;
    platform::Ref<platform::Button> btn_play, btn_delete;
    std::string replayPath;
    platform::Ref<Layer_Replay> list;  // the page that made the row, refreshed after a deletion

    // Row `_num`: the number, and the recording time read from the file name
    // ("replay_2024_03_05_09_07_02.rpy" shows "2024/03/05  09:07:02").
    void SetBar(int _num, const platform::files::Path& file);
    void Button_Play();    // asks, then plays the replay
    void Button_Delete();  // asks, then deletes it and rebuilds the list

    // The time text of a replay file name; a name of another form shows as it stands.
    [[nodiscard]] static std::string TimeText(const std::string& fileName);

protected:
    void onCreate() override;
};

class Layer_Replay : public platform::Component {
public:
    platform::Ref<platform::SceneObject> noreplay;  // shown when there are no replays
    platform::Ref<platform::SceneObject> content;   // parent of the rows
    platform::Ref<platform::Button> btn_deleteAll, btn_close;

    // Rebuilds the rows from the player's replay files (at most the newest ten).
    void RefreshBar();
    void Button_DeleteAll();
    void Button_Close();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    // Has the lobby driver's replay refresh (after the replay store deletes a file) rebuild this list.
    void ConnectToLobby();
};
