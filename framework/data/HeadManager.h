#pragma once
// Portraits, emoji, portrait frames and name-bar backgrounds with their prices, from the tables
// "head", "emoji", "headframe" and "barbg" (cell 0 id, cell 1 the item's enum name, cell 2 the
// currency "COIN" or "GEM", cell 3 the price). Every load makes fresh records with `own` 0; the
// login sequence sets the ownership flags afterwards.
#include "framework/core/EnumNameTable.h"
#include "framework/core/Singleton.h"

#include <map>
#include <string>

enum class eHeadName : int {
    Head_None, Head_SwordMaster_0, Head_Hunter_0, Head_Captain_0, Head_Boxer_0, Head_Assassin_0,
    Head_Alita_0, Head_Monk_0, Head_Hulk_0, Head_Sickle_0, Head_Hammer_0, Head_Spear_0, Head_DrillMaster_0,
    Head_Tachi_0, Head_Viking_0, Head_Fencer_0, Head_Spear_1, Head_Boxer_1, Head_Sickle_1,
    count,
};
enum class eHeadFrameName : int { Head_Frame_None, Head_Frame_Spear_1, Head_Frame_Boxer_1, Head_Frame_Sickle_1, count };
enum class eBarBg : int { Bg_Bar_None, Bg_Bar_Spear_1, Bg_Bar_Boxer_1, Bg_Bar_Sickle_1, count };
enum class eEmoji : int {
    Emoji_Spear_1, Emoji_Spear_2, Emoji_Boxer_1, Emoji_Boxer_2, Emoji_Sickle_1, Emoji_Sickle_2,
    count,
};

template <>
struct EnumNameTable<eHeadName> {
    static constexpr std::string_view names[] = {
        "Head_None", "Head_SwordMaster_0", "Head_Hunter_0", "Head_Captain_0", "Head_Boxer_0",
        "Head_Assassin_0", "Head_Alita_0", "Head_Monk_0", "Head_Hulk_0", "Head_Sickle_0", "Head_Hammer_0",
        "Head_Spear_0", "Head_DrillMaster_0", "Head_Tachi_0", "Head_Viking_0", "Head_Fencer_0",
        "Head_Spear_1", "Head_Boxer_1", "Head_Sickle_1"};
    static constexpr auto entries = contiguousEnum<eHeadName, std::size(names)>(names);
};
template <>
struct EnumNameTable<eHeadFrameName> {
    static constexpr std::string_view names[] = {"Head_Frame_None", "Head_Frame_Spear_1", "Head_Frame_Boxer_1",
                                                 "Head_Frame_Sickle_1"};
    static constexpr auto entries = contiguousEnum<eHeadFrameName, std::size(names)>(names);
};
template <>
struct EnumNameTable<eBarBg> {
    static constexpr std::string_view names[] = {"Bg_Bar_None", "Bg_Bar_Spear_1", "Bg_Bar_Boxer_1",
                                                 "Bg_Bar_Sickle_1"};
    static constexpr auto entries = contiguousEnum<eBarBg, std::size(names)>(names);
};
template <>
struct EnumNameTable<eEmoji> {
    static constexpr std::string_view names[] = {"Emoji_Spear_1", "Emoji_Spear_2", "Emoji_Boxer_1",
                                                 "Emoji_Boxer_2", "Emoji_Sickle_1", "Emoji_Sickle_2"};
    static constexpr auto entries = contiguousEnum<eEmoji, std::size(names)>(names);
};

// The four record classes are alike: the item's number, the currency of its price, the price, and
// whether the player owns it.
struct HeadItem {
    HeadItem(int itemId, std::string itemName, int price) : id(itemId), item(std::move(itemName)), cost(price) {}
    int id;
    std::string item;
    int cost;
    int own = 0;
};
struct HeroHead : HeadItem { using HeadItem::HeadItem; };
struct HeroHeadFrame : HeadItem { using HeadItem::HeadItem; };
struct BarBg : HeadItem { using HeadItem::HeadItem; };
struct Emoji : HeadItem { using HeadItem::HeadItem; };

class HeadManager : public Singleton<HeadManager> {
public:
    // The four tables in this order; each throws tables::TableError at a bad row or a repeated key.
    void LoadCSV();
    void LoadCSV_head();
    void LoadCSV_Emoji();
    void LoadCSV_head_frame();
    void LoadCSV_barbg();

    std::map<eHeadName, HeroHead> dic_head;
    std::map<eHeadFrameName, HeroHeadFrame> dic_frame;
    std::map<eBarBg, BarBg> dic_bg;
    std::map<eEmoji, Emoji> dic_emoji;
};
