#pragma once
// The builds editor, a lobby screen: the list page shows the general builds or those of one hero
// (picked from the row of hero heads); new, edit and delete lead to the edit page, where six items
// are picked from the catalogue and a title typed. Each group keeps at most five builds, stored
// compactly under its keys 0, 1, 2... (EquipBuilds.h). Every refused action shows a tip and changes
// nothing stored.
#include "battle_ui/shop/ShopWidgets.h"

#include <string>
#include <vector>

class Layer_CustomSet : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using ButtonRef = platform::Ref<platform::Button>;

    // [SECTION] Widgets (set by the template); transforms are held by their objects
    ObjectRef root_direct, root_set;
    ButtonRef btn_general, btn_hero;
    ObjectRef content_hero, content_sets;
    ObjectRef txt_noSet;
    ButtonRef btn_diret_add, btn_change, btn_direct_delete, btn_back_direct;
    ObjectRef content_equips;
    platform::Ref<platform::Image> selectEquip;
    platform::Ref<platform::Text> selectEquipInfo, selectCost;
    ObjectRef coin;
    ObjectRef root_selectBar;
    platform::Ref<platform::InputField> inputField;
    ButtonRef btn_add, btn_delete, btn_save, btn_back_set;

    // [SECTION] State
    Equipment equip = static_cast<Equipment>(0);  // the picked catalogue item
    std::vector<Equipment> equipList;             // the build being edited
    std::vector<std::string> list_str_sets;       // the stored builds of the shown group, in index order
    std::string selectPref;                       // the key a save writes to
    std::string selectPrefString;                 // the stored text of the selected row; empty when none
    UnitName selectHero = UnitName::SwordMaster;
    bool isGeneral = true;

    // [SECTION] What the buttons run
    void ShowGeneral();
    void ShowHero();
    void SelectHero(UnitName hero);
    void New();
    void Edit();
    void Delete();
    void Pick(Equipment eq);
    void Add();
    void RemoveLast();
    void Save();
    void BackToList();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void makeHeads();
    void makeCatalogue();
    void wire();
    void rebuildList();
    void redrawSlots();
    void showEditPage();
    [[nodiscard]] std::string key(int n) const;
    void tip(const std::string& text);
};
