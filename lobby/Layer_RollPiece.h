#pragma once
// The hero-piece draw screen: draws from one of three pools with draw tickets (or tickets in their
// place), shows what the lobby server drew, and exchanges the optional pieces that every 30 draws
// earn for pieces of a chosen hero. Result and exchange entries are "Layer_RollPiece_Entry" rows (a
// button with a text "txt").
#include "framework/core/UnitName.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

class Layer_RollPiece : public platform::Component {
public:
    platform::Ref<platform::Button> btn_back, confirm_result, btn_rule, btn_roll1, btn_roll10, btn_pool_1, btn_pool_2,
        btn_pool_3, btn_choose, back_root_chooseCount, btn_minus_1, btn_minus_5, btn_plus_1, btn_plus_5,
        btn_submit_choose;
    platform::Ref<platform::SceneObject> root_menu, root_result, root_roll, root_choose, grid_pool_1, grid_pool_2,
        grid_pool_3, show_optional_reward, root_chooseCount, grid_piece, grid_choose;
    platform::Ref<platform::Text> txt_rest_optional_req, txt_optional_piece, txt_select_Piece_cost, txt_roll_piece;
    int selectPool = 1;
    platform::Ref<platform::SceneObject> select_Piece;  // the chosen hero, with its count in child "txt"
    UnitName selectUN = UnitName::SwordMaster;
    int select_Piece_count = 1;

    static constexpr const char* ruleText = "1次抽取有15%概率获得1片英雄碎片，\n10连抽必定获得1片英雄碎片。";

    void SendRollPiece(int cnt, bool isHeroPool);
    void OnClick_Back();
    void CloseResult();
    void OnClick_Roll1();
    void OnClick_Roll10();
    void OnClick_ShowRule();
    void OnClick_Pool(int k);
    void OnClick_Choose();
    void ChooseHero(UnitName un);
    void OnClick_back_root_chooseCount();
    void ChangeCount(int delta);
    void OnClick_submit_choose();
    void CallBack_rollPiece(const Bytes& body);
    void Callback_optionalPiece(const Bytes& body);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void showSelected();
};
