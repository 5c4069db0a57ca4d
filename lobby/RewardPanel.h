#pragma once
// The reward panel of an adventure stage (first clear, chance drop, three-star bonus) and the icons
// that show one reward with its count. A reward id is kind "_" (unread) "_" name: "ad" hero pieces
// (a UnitName), "eq" equipment pieces (an Equipment), "roll" draw tickets (no name).
#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>

class Grid_Reward : public platform::Component {
public:
    platform::Ref<platform::SceneObject> bar_first_reward, bar_chance_reward, bar_3stars_reward;
    platform::Ref<platform::Text> txt_chance_reward;
    platform::Ref<platform::SceneObject> root_first_reward, root_chance_reward;

    void Hide();
    void Set(int c, int l);
    void ShowFirstReward(const std::string& reward, int cnt);
    void ShowChanceReward(const std::string& reward, const std::string& chance, int cnt);
    void GetChanceReward(const std::string& reward, int cnt);
    // Empties `tf`, then makes the icon of `reward` there; an id of another kind, or naming no
    // hero or item, leaves the place empty (with a log line).
    static void CreateIcon(const std::string& reward, int cnt, platform::Transform& tf);

protected:
    void onFirstFrame() override;
};

class Piece_Hero : public platform::Component {
public:
    platform::Ref<platform::Text> txt_count;
    platform::Ref<platform::SceneObject> root, bg_txt;
    void Set(UnitName un, int c);
    void ChangeHero(UnitName un);
    void SetCount(int i);
    void HideTxt();
};

class Piece_Equipment : public platform::Component {
public:
    platform::Ref<platform::Text> txt_count;
    platform::Ref<platform::Image> img;
    platform::Ref<platform::SceneObject> bg_txt;
    void Set(Equipment eq, int c);
    void ChangeImg(Equipment eq);
    void SetCount(int i);
    void HideTxt();
};

class Roll_Piece : public platform::Component {
public:
    platform::Ref<platform::Text> txt_cnt;
    void Set(int i);
};

namespace rewardpanel {
void RegisterTypes();
}
