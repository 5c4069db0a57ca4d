/*
 * Holds the skins by name, with a second map from the numeric id to the name. SetInfo goes through
 * both maps, while IsOwned builds the name from hero, skin and color and looks it up. LoadCSV has
 * to run before either can find a table skin.
 */
#include "framework/data/SkinManager.h"

#include "framework/data/TextTable.h"

std::optional<SkinName> parseSkinName(std::string_view name) {
    const std::vector<std::string_view> parts = tables::split(name, "_");
    if (parts.size() != 3) return std::nullopt;
    const auto hero = enumFromName<UnitName>(parts[0]);
    const auto skin = tables::parseInteger(parts[1]);
    const auto color = tables::parseInteger(parts[2]);
    // Signed numbers may parse, so negative ones are refused here.
    if (!hero || !skin || !color || *skin < 0 || *color < 0) return std::nullopt;
    return SkinName{*hero, *skin, *color};
}

std::string skinName(UnitName hero, int skin, int color) {
    return std::string(toString(hero)) + "_" + std::to_string(skin) + "_" + std::to_string(color);
}

void SkinManager::LoadCSV() {
    // This also drops the ownership set so far, so it must be set again after a reload.
    dic_skinInfo.clear();
    dic_SID_Sname.clear();
    tables::forEachRow("skin", tables::fetch("skin"), [&](const tables::Row& row) {
        SkinInfo info;
        info.SID = row.integer(0);
        info.name = row.text(1);
        info.item = row.text(2);
        info.num = row.integer(3);
        info.req = std::string(tables::trimSpace(row.cell(4)));
        // The name is copied here while info still holds it; the next statement moves info away.
        // On a repeated id or name the later row wins.
        dic_SID_Sname[info.SID] = info.name;
        dic_skinInfo[info.name] = std::move(info);
    });
}

void SkinManager::SetInfo(std::int32_t i, int own) {
    const auto name = dic_SID_Sname.find(i);
    if (name == dic_SID_Sname.end()) return;
    if (SkinInfo* info = Find(name->second)) info->own = own;
}

SkinInfo* SkinManager::Find(std::string_view name) {
    const auto it = dic_skinInfo.find(std::string(name));
    return it == dic_skinInfo.end() ? nullptr : &it->second;
}

bool SkinManager::IsOwned(UnitName hero, int skin, int color) {
    // Skin 0 in color 0 belongs to everyone, without a table row. Other skins missing from the
    // table count as not owned.
    if (skin == 0 && color == 0) return true;
    const SkinInfo* info = Find(skinName(hero, skin, color));
    return info && info->own >= 1;
}
