// The builds editor driven by widget path: creating, editing and deleting builds in the general and
// the hero groups, the caps and the refusals with their tips, and what is stored; and the stored
// format read back bounded.
#include "support/CanvasFixture.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include "battle_ui/shop/EquipBuilds.h"
#include "battle_ui/shop/Layer_CustomSet.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::Preferences;
using platform::UiDriver;
using E = Equipment;

namespace {

// Taps the editor's widgets, then compares what the screen shows with the preference strings left
// behind. A build is one comma-separated text, a title and six item numbers, under a key that ends
// in an index. The fixture seeds such keys before it creates the prefab, so the first frame
// already lists them. From there the list page selects, deletes or starts a build, and the edit
// page fills six slots and writes the text back. The last test has no canvas and calls the parser
// and formatter directly.
const std::string editor = "Canvas/Layer_CustomSet";
const std::string list = editor + "/root_direct";
const std::string edit = editor + "/root_set";

// Googletest builds a fresh fixture object for each test, so the preferences folder and the log
// capture exist before SetUp runs and go away with the test.
class BuildsEditorTest : public CanvasFixture<GameTest> {
protected:
    void SetUp() override {
        CanvasFixture<GameTest>::SetUp();
        // The editor's prefab, its texts and its item icons come from these bundles, so they are
        // loaded before open() asks for the prefab. The ASSERT ends SetUp at the first bundle that
        // fails and prints its path.
        for (const char* b : {"res/prefabs", "res/texts", "res/textures"}) ASSERT_TRUE(loadBundle(b)) << b;
    }
    // The editor made as its lobby screen makes it, with `stored` under the keys first.
    Layer_CustomSet& open(const std::vector<std::pair<std::string, std::string>>& stored = {}) {
        for (const auto& [k, v] : stored) Preferences::setString(k, v);
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_CustomSet", &canvas->transform());
        EXPECT_NE(o, nullptr);
        // One frame has to pass before the rows can be counted or tapped. A null prefab is checked
        // with EXPECT because ASSERT cannot be used in a function that returns a value.
        frame();
        return *o->getComponent<Layer_CustomSet>();
    }
    // The text of the newest tip under the editor; empty when none.
    static std::string lastTip() {
        platform::SceneObject* e = UiDriver::find(editor);
        // Walks the children from last to first, as a later tip sits behind an earlier one. The
        // index is unsigned, so it is compared before it is decremented; with no children the body
        // is skipped and the empty string is returned.
        for (std::size_t i = e->transform().childCount(); i-- > 0;) {
            platform::SceneObject& c = e->transform().child(i)->sceneObject();
            if (c.name() == "Bar_LobbyTips") return c.getComponentInChildren<platform::Text>(true)->text();
        }
        return {};
    }
    static std::size_t rows() { return UiDriver::find(list + "/content_sets")->transform().childCount(); }
    // Rows are numbered by their place in the list, not by the index in the stored key. The two
    // differ once a damaged text is skipped.
    static std::string row(int i) { return list + "/content_sets/Bar_RecommendEquip_" + std::to_string(i); }
    // The widget of an item is named by toString(e), so the enum names and the widget names must
    // agree. Picking shows the item but does not add it; addItems follows it with the add button.
    static void pick(E e) { ASSERT_TRUE(UiDriver::click(edit + "/content_equips/" + std::string(toString(e)))); }
    static void addItems(const std::vector<E>& items) {
        for (E e : items) {
            pick(e);
            ASSERT_TRUE(UiDriver::click(edit + "/btn_add"));
        }
    }
    // Reads the five general keys in index order. An unused key reads as an empty string, which
    // lets a test compare the whole group, gaps included, in one line.
    static std::vector<std::string> general() {
        std::vector<std::string> v;
        for (int n = 0; n < 5; ++n) v.push_back(Preferences::getString(builds::GeneralKey(n)));
        return v;
    }

    PreferencesFolder prefs;
    platform::LogCapture quiet{true};
};

// In the stored form these are 47, 5, 24, 36, 42 and 39, in this order. The order matters, because
// the saved text and the slots follow the order of adding.
const std::vector<E> six = {E::boots3_dodgeDEF, E::sickle3, E::amulet3, E::shield3_armor, E::armor3_combo,
                            E::shield3_sen};

TEST_F(BuildsEditorTest, SavingAFirstGeneralBuildStoresItsTitleAndSixNumbersUnderKeyZero) {
    open();
    EXPECT_TRUE(UiDriver::isActive(list + "/txt_noSet"));
    EXPECT_EQ(UiDriver::find(list + "/content_hero")->transform().childCount(), 15u);
    ASSERT_TRUE(UiDriver::click(list + "/btn_diret_add"));
    EXPECT_TRUE(UiDriver::isActive(edit));
    EXPECT_FALSE(UiDriver::isActive(list));

    // A pick alone fills the detail area. The same item is still added as the fourth of the six
    // below, which would be refused as a duplicate if this tap had added it.
    pick(E::shield3_armor);
    EXPECT_EQ(UiDriver::spriteName(edit + "/selectEquip"), "moba_shield3_armor");
    EXPECT_EQ(UiDriver::text(edit + "/selectCost"),
              std::to_string(EquipmentSingleton::Instance()->Find(E::shield3_armor)->cost));
    EXPECT_TRUE(UiDriver::isActive(edit + "/coin"));
    addItems(six);
    // Slots count from zero, so slot5 is the sixth and shows the last item added.
    EXPECT_EQ(UiDriver::spriteName(edit + "/root_selectBar/slot5/icon"), "moba_shield3_sen");
    ASSERT_TRUE(UiDriver::type(edit + "/inputField", "A"));
    ASSERT_TRUE(UiDriver::click(edit + "/btn_save"));

    EXPECT_EQ(Preferences::getString("CustomSet_General_0"), "A,47,5,24,36,42,39");
    EXPECT_TRUE(UiDriver::isActive(list));
    EXPECT_EQ(rows(), 1u);
    EXPECT_EQ(UiDriver::text(row(0) + "/title"), "A");
    EXPECT_FALSE(UiDriver::isActive(list + "/txt_noSet"));
}

TEST_F(BuildsEditorTest, DeletingTheSecondOfThreeKeepsTheGroupCompact) {
    Layer_CustomSet& e = open({{"CustomSet_General_0", "first,47,5,24,36,42,39"},
                               {"CustomSet_General_1", "second,48,8,27,37,43,44"},
                               {"CustomSet_General_2", "third,49,9,33,38,39,42"}});
    EXPECT_EQ(rows(), 3u);
    // Selecting copies the row's stored text into selectPrefString. After the delete the third
    // build moves from index 2 to index 1, index 2 reads empty, and the selection is cleared so
    // that a second tap on delete has no target.
    ASSERT_TRUE(UiDriver::click(row(1)));
    EXPECT_EQ(e.selectPrefString, "second,48,8,27,37,43,44");
    ASSERT_TRUE(UiDriver::click(list + "/btn_direct_delete"));
    EXPECT_EQ(general(), (std::vector<std::string>{"first,47,5,24,36,42,39", "third,49,9,33,38,39,42", "", "", ""}));
    EXPECT_EQ(rows(), 2u);
    EXPECT_TRUE(e.selectPrefString.empty()) << "none selected";
}

TEST_F(BuildsEditorTest, TheHeroTabEditsOnlyThatHerosKeys) {
    Layer_CustomSet& e = open({{"CustomSet_General_0", "g,47,5,24,36,42,39"},
                               {"CustomSet_Spear_0", "s0,48,8,27,37,43,44"},
                               {"CustomSet_Spear_1", "s1,49,9,33,38,39,42"}});
    ASSERT_TRUE(UiDriver::click(list + "/btn_hero"));
    EXPECT_TRUE(UiDriver::isActive(list + "/txt_noSet")) << "SwordMaster, the first head, has none";
    ASSERT_TRUE(UiDriver::click(list + "/content_hero/Head_Spear_0"));
    EXPECT_EQ(e.selectHero, UnitName::Spear);
    // The chosen head is drawn at full alpha and the others at half, so both the new head and the
    // one it replaced are checked.
    EXPECT_EQ(UiDriver::color(list + "/content_hero/Head_Spear_0")->a, 1.0f);
    EXPECT_EQ(UiDriver::color(list + "/content_hero/Head_SwordMaster_0")->a, 0.5f);
    EXPECT_EQ(rows(), 2u);
    ASSERT_TRUE(UiDriver::click(row(0)));
    ASSERT_TRUE(UiDriver::click(list + "/btn_direct_delete"));
    // The same closing of the gap as in the general group: s1 moves from index 1 to 0. The general
    // build is compared too, since both groups share one list and one delete button.
    EXPECT_EQ(Preferences::getString("CustomSet_Spear_0"), "s1,49,9,33,38,39,42");
    EXPECT_EQ(Preferences::getString("CustomSet_Spear_1"), "");
    EXPECT_EQ(general(), (std::vector<std::string>{"g,47,5,24,36,42,39", "", "", "", ""}));

    // Editing a hero's build replaces it under its own key.
    ASSERT_TRUE(UiDriver::click(row(0)));
    ASSERT_TRUE(UiDriver::click(list + "/btn_change"));
    EXPECT_EQ(UiDriver::text(edit + "/inputField"), "s1");
    // The stored numbers 49, 9, 33, 38, 39 and 42 come back as these items in the same order,
    // which is what makes a later save reproduce the untouched ones.
    EXPECT_EQ(e.equipList, (std::vector<E>{E::boots3_jump, E::sword3, E::ring3, E::shield3_en, E::shield3_sen,
                                           E::armor3_combo}));
    // This button removes the last item added. Here 42 leaves slot5 and armor3_rise, number 43,
    // takes its place, so the saved text ends in 39,43.
    ASSERT_TRUE(UiDriver::click(edit + "/btn_delete"));
    EXPECT_FALSE(UiDriver::isActive(edit + "/root_selectBar/slot5/icon"));
    addItems({E::armor3_rise});
    UiDriver::find(edit + "/inputField")->getComponent<platform::InputField>()->setText("s1b");
    ASSERT_TRUE(UiDriver::click(edit + "/btn_save"));
    EXPECT_EQ(Preferences::getString("CustomSet_Spear_0"), "s1b,49,9,33,38,39,43");
    EXPECT_EQ(Preferences::getString("CustomSet_Spear_1"), "");
}

TEST_F(BuildsEditorTest, TheCapsAndTheRefusedSavesShowTheirTipAndStoreNothing) {
    std::vector<std::pair<std::string, std::string>> full;
    // Fills indexes 0 to 4, which is the whole general group, so the next tap on add is refused
    // and the list page stays up.
    for (int n = 0; n < 5; ++n) full.emplace_back(builds::GeneralKey(n), "b" + std::to_string(n) + ",47,5,24,36,42,39");
    open(full);
    ASSERT_TRUE(UiDriver::click(list + "/btn_diret_add"));
    EXPECT_EQ(lastTip(), "无法添加更多。");
    EXPECT_TRUE(UiDriver::isActive(list));

    ASSERT_TRUE(UiDriver::click(list + "/btn_hero"));
    // The cap counts per group: with the general group full, the hero group is still empty and add
    // opens the edit page.
    ASSERT_TRUE(UiDriver::click(list + "/btn_diret_add"));
    addItems({E::sickle3});
    // A second sickle3 is refused, so one item remains. That makes the save below fail on the item
    // count although its title is valid.
    addItems({E::sickle3});
    EXPECT_EQ(lastTip(), "已添加该装备内。");
    ASSERT_TRUE(UiDriver::type(edit + "/inputField", "X"));
    ASSERT_TRUE(UiDriver::click(edit + "/btn_save"));
    EXPECT_EQ(lastTip(), "装备未达到6件。");
    // Five more items bring the count to six, so axe3 would be the seventh. It also leaves the
    // build complete, and the saves that follow can fail on the title alone.
    addItems({E::spear3, E::sword3, E::blade3_blood, E::blade3_zeroEN, E::blade3_critical});
    addItems({E::axe3});
    EXPECT_EQ(lastTip(), "已达装备最大数量。");

    struct Case {
        const char* title;
        const char* tip;
    };
    // The comma separates the parts of the stored text, so a title such as "a,b" would push b into
    // the place of the first item number.
    for (const Case& c : {Case{"", "请定义出装名称。"}, Case{"a,b", "不可以包含符号。"}}) {
        UiDriver::find(edit + "/inputField")->getComponent<platform::InputField>()->setText(c.title);
        ASSERT_TRUE(UiDriver::click(edit + "/btn_save"));
        EXPECT_EQ(lastTip(), c.tip) << c.title;
        EXPECT_TRUE(UiDriver::isActive(edit)) << c.title;
        EXPECT_FALSE(Preferences::hasKey("CustomSet_SwordMaster_0")) << c.title;
    }
    EXPECT_EQ(general()[4], "b4,47,5,24,36,42,39");
}

TEST_F(BuildsEditorTest, ASelectionDoesNotSurviveATabChange) {
    open({{"CustomSet_General_0", "g,47,5,24,36,42,39"}});
    for (const char* button : {"/btn_change", "/btn_direct_delete"}) {
        ASSERT_TRUE(UiDriver::click(row(0)));
        // The tab change has to drop the selection. Otherwise edit or delete, pressed on the hero
        // tab, would act on the general build picked a moment before; the last check shows it is
        // still stored.
        ASSERT_TRUE(UiDriver::click(list + "/btn_hero"));
        ASSERT_TRUE(UiDriver::click(list + button));
        EXPECT_EQ(lastTip(), "未选择出装。") << button;
        ASSERT_TRUE(UiDriver::click(list + "/btn_general"));
    }
    EXPECT_EQ(general()[0], "g,47,5,24,36,42,39");
}

TEST_F(BuildsEditorTest, ADamagedStoredBuildIsLeftOutWithOneLogLineAndNeverCostsABuild) {
    Layer_CustomSet& e = open({{"CustomSet_General_0", "ok,47,5,24,36,42,39"},
                               {"CustomSet_General_1", "bad,47,5,x,36,42,39"},
                               {"CustomSet_General_2", "next,48,8,27,37,43,44"}});
    EXPECT_EQ(rows(), 2u);
    // Row 1 shows the build of key index 2, because the damaged text at index 1 has no row.
    EXPECT_EQ(UiDriver::text(row(1) + "/title"), "next");
    // Opening the editor has already logged the damaged text, so the capture is emptied first. The
    // tab tap then reads the group once and must give exactly one line.
    quiet.clear();
    ASSERT_TRUE(UiDriver::click(list + "/btn_general"));
    const auto lines = quiet.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("CustomSet_General_1") != std::string::npos; }),
              1);
    // A new build takes the damaged text's index, not that of a build behind it.
    ASSERT_TRUE(UiDriver::click(list + "/btn_diret_add"));
    // With two rows on screen, an index taken from the row count would be 2 and saving would
    // overwrite "next". The index of the damaged text is used instead.
    EXPECT_EQ(e.selectPref, "CustomSet_General_1");
    addItems(six);
    ASSERT_TRUE(UiDriver::type(edit + "/inputField", "new"));
    ASSERT_TRUE(UiDriver::click(edit + "/btn_save"));
    EXPECT_EQ(general(), (std::vector<std::string>{"ok,47,5,24,36,42,39", "new,47,5,24,36,42,39",
                                                   "next,48,8,27,37,43,44", "", ""}));
}

TEST(EquipBuilds, StoredTextsAreReadBounded) {
    struct Case {
        const char* value;
        bool ok;
    };
    // A valid text has a title and at least six whole numbers from 0 to 49; parts after the
    // seventh are ignored. Signs, blanks, trailing letters and a number too large for a 32-bit int
    // are refused rather than cut down to something usable.
    const Case cases[] = {
        {"A,47,5,24,36,42,39", true},
        {"A,47,5,24,36,42,39,extra,parts", true},
        {"A,0,1,2,3,4,49", true},
        {"A,47,5,24,36,42", false},       // six parts
        {",47,5,24,36,42,39", false},     // no title
        {"A,47,5,24,36,42,50", false},    // past the table
        {"A,47,5,24,36,42,-1", false},
        {"A,47,5,24,36,42,4x", false},
        {"A,47,5,24,36,42, 9", false},
        {"A,47,5,24,36,42,99999999999", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(builds::Parse(c.value).has_value(), c.ok) << c.value;
    const auto b = builds::Parse("T,1,2,3,4,5,6,7");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->title, "T");
    // The seventh number is dropped on reading, so formatting the result gives the title and the
    // first six.
    EXPECT_EQ(builds::Format(b->title, {b->items.begin(), b->items.end()}), "T,1,2,3,4,5,6");
    // The built-in builds keep their items as the same kind of number list, so joining title and
    // list must give a text the parser accepts.
    for (const builds::EquipSet& s : builds::BuiltIn()) EXPECT_TRUE(builds::Parse(s.title + "," + s.equips)) << s.title;
    EXPECT_EQ(builds::HeroKey(UnitName::Spear, 0), "CustomSet_Spear_0");
    EXPECT_EQ(builds::GeneralKey(4), "CustomSet_General_4");
}

} // namespace
