/*
 * Turns message ids into names for the log and tells known ids from unknown ones. One constant
 * table of id and name pairs is searched through enumName; ProtocalName passes the result on as a
 * C string or null, and both ProtocalText and IsKnownProtocal build on that null. The table
 * therefore decides more than log text: an id without a pair counts as unknown. The code here
 * keeps no state that changes, and the network receive threads reach it through pushFrame.
 */
#include "framework/net/eProtocal.h"

#include "framework/core/EnumNameTable.h"

// Stands above the first enumName call on an eProtocal, because C++ requires an explicit
// specialisation to be declared before a use that would instantiate the general template. It is
// visible in this source file only, so other code gets the names through the functions below.
template <>
struct EnumNameTable<eProtocal> {
    // Each string repeats its enumerator letter for letter, odd spellings such as reciveFriendAdd
    // included, so a name found in a log can be searched for in the code. A new enumerator needs
    // its pair added by hand, as the language does not tie the table to the enum; without it the
    // log shows a number and IsKnownProtocal returns false. A name must not be empty, since an
    // empty view is read as no entry.
    static constexpr std::pair<eProtocal, std::string_view> entries[] = {
        {eProtocal::ack_battleRUDP, "ack_battleRUDP"}, {eProtocal::battleRUDP, "battleRUDP"},
        {eProtocal::battleInput, "battleInput"}, {eProtocal::pvpKeepAlive, "pvpKeepAlive"},
        {eProtocal::frameData, "frameData"}, {eProtocal::resendFrameData, "resendFrameData"},
        {eProtocal::lostFrameData, "lostFrameData"}, {eProtocal::playerReturnGame, "playerReturnGame"},
        {eProtocal::returnGameInfo, "returnGameInfo"}, {eProtocal::playerSyn, "playerSyn"},
        {eProtocal::roomOver, "roomOver"}, {eProtocal::frameData2, "frameData2"},
        {eProtocal::frameData3, "frameData3"}, {eProtocal::returnGameInfo_new, "returnGameInfo_new"},
        {eProtocal::sc_binary_login, "sc_binary_login"}, {eProtocal::sc_protobuf_login, "sc_protobuf_login"},
        {eProtocal::loginSucceed, "loginSucceed"}, {eProtocal::loginGameIsPlaying, "loginGameIsPlaying"},
        {eProtocal::returnPlayingGame, "returnPlayingGame"}, {eProtocal::returnGameSucceed, "returnGameSucceed"},
        {eProtocal::returnGameFailed, "returnGameFailed"}, {eProtocal::loginRepeat, "loginRepeat"},
        {eProtocal::loginSuccessfulNoName, "loginSuccessfulNoName"}, {eProtocal::loginFailed, "loginFailed"},
        {eProtocal::loginRequest, "loginRequest"}, {eProtocal::resetSocketLifeTime, "resetSocketLifeTime"},
        {eProtocal::findGame, "findGame"}, {eProtocal::findGameWaiting, "findGameWaiting"},
        {eProtocal::findGameSucceed, "findGameSucceed"}, {eProtocal::gameOver, "gameOver"},
        {eProtocal::gameRoomCancel, "gameRoomCancel"}, {eProtocal::cancelFindGame, "cancelFindGame"},
        {eProtocal::cancelFindGameSuccessful, "cancelFindGameSuccessful"},
        {eProtocal::createPlayerName, "createPlayerName"},
        {eProtocal::createPlayerNameSuccessful, "createPlayerNameSuccessful"},
        {eProtocal::createPlayerNameFailed, "createPlayerNameFailed"}, {eProtocal::repeatLogin, "repeatLogin"},
        {eProtocal::returnSoloGameData, "returnSoloGameData"}, {eProtocal::keepSocketAlive, "keepSocketAlive"},
        {eProtocal::getFriendList, "getFriendList"}, {eProtocal::friendListResult, "friendListResult"},
        {eProtocal::inviteFriend, "inviteFriend"}, {eProtocal::inviteFriendConfirm, "inviteFriendConfirm"},
        {eProtocal::teamInfo, "teamInfo"}, {eProtocal::teamCancel, "teamCancel"},
        {eProtocal::teamMemberLeft, "teamMemberLeft"}, {eProtocal::addFriend, "addFriend"},
        {eProtocal::addFriendFailed, "addFriendFailed"}, {eProtocal::reciveFriendAdd, "reciveFriendAdd"},
        {eProtocal::confirmFriendRequest, "confirmFriendRequest"},
        {eProtocal::confirmFriendRequestFail, "confirmFriendRequestFail"},
        {eProtocal::deleteFriend, "deleteFriend"}, {eProtocal::deleteFriendFail, "deleteFriendFail"},
        {eProtocal::friendOnline, "friendOnline"}, {eProtocal::friendOffline, "friendOffline"},
        {eProtocal::teammateIsReady, "teammateIsReady"}, {eProtocal::teammateCancelReady, "teammateCancelReady"},
        {eProtocal::refreshPlayerInfo, "refreshPlayerInfo"}, {eProtocal::praisePlayer, "praisePlayer"},
        {eProtocal::selectHero, "selectHero"}, {eProtocal::inviteFriendRefuse, "inviteFriendRefuse"},
        {eProtocal::recommendClub, "recommendClub"}, {eProtocal::findClub, "findClub"},
        {eProtocal::createClub, "createClub"}, {eProtocal::enterClub, "enterClub"},
        {eProtocal::enterClubFailed, "enterClubFailed"}, {eProtocal::leaveClub, "leaveClub"},
        {eProtocal::findClubByName, "findClubByName"}, {eProtocal::findClubNoName, "findClubNoName"},
        {eProtocal::createClubFailed, "createClubFailed"}, {eProtocal::buyCoin, "buyCoin"},
        {eProtocal::buyGem, "buyGem"}, {eProtocal::buyPass, "buyPass"}, {eProtocal::buyPassLv, "buyPassLv"},
        {eProtocal::buyVIP, "buyVIP"}, {eProtocal::buySkin, "buySkin"}, {eProtocal::taskInfo, "taskInfo"},
        {eProtocal::updateTaskProccess, "updateTaskProccess"}, {eProtocal::skinInfo, "skinInfo"},
        {eProtocal::getPersonalRank, "getPersonalRank"}, {eProtocal::getClanRank, "getClanRank"},
        {eProtocal::rapidChat, "rapidChat"}, {eProtocal::chat, "chat"}, {eProtocal::gameSynError, "gameSynError"},
        {eProtocal::deleteAccount, "deleteAccount"}, {eProtocal::openChest, "openChest"},
        {eProtocal::getMail, "getMail"}, {eProtocal::getMailReward, "getMailReward"},
        {eProtocal::deleteMail, "deleteMail"}, {eProtocal::headInfo, "headInfo"}, {eProtocal::buyHead, "buyHead"},
        {eProtocal::changeHead, "changeHead"}, {eProtocal::logout, "logout"}, {eProtocal::inviteCode, "inviteCode"},
        {eProtocal::refreshInviteReward, "refreshInviteReward"}, {eProtocal::getInviteReward, "getInviteReward"},
        {eProtocal::refreshGrowUpReward, "refreshGrowUpReward"}, {eProtocal::getGrowUpReward, "getGrowUpReward"},
        {eProtocal::refresh7DayReward, "refresh7DayReward"}, {eProtocal::get7DayReward, "get7DayReward"},
        {eProtocal::refreshRMB6Reward, "refreshRMB6Reward"}, {eProtocal::getRMB6Reward, "getRMB6Reward"},
        {eProtocal::playOffline, "playOffline"}, {eProtocal::offlineGameResult, "offlineGameResult"},
        {eProtocal::createRoom, "createRoom"}, {eProtocal::enterRoom, "enterRoom"},
        {eProtocal::leaveRoom, "leaveRoom"}, {eProtocal::roomInfo, "roomInfo"},
        {eProtocal::startMyGame, "startMyGame"}, {eProtocal::inviteToRoom, "inviteToRoom"},
        {eProtocal::changeRoomPos, "changeRoomPos"}, {eProtocal::confirmChangeRoomPos, "confirmChangeRoomPos"},
        {eProtocal::updateTaskProccess_new, "updateTaskProccess_new"}, {eProtocal::taskInfo_new, "taskInfo_new"},
        {eProtocal::teammateIsReady_new, "teammateIsReady_new"}, {eProtocal::getRollSkinInfo, "getRollSkinInfo"},
        {eProtocal::rollSkin, "rollSkin"}, {eProtocal::buyHeadFrame, "buyHeadFrame"},
        {eProtocal::changeHeadFrame, "changeHeadFrame"}, {eProtocal::buyBarbg, "buyBarbg"},
        {eProtocal::changeBarBg, "changeBarBg"}, {eProtocal::itemInfo, "itemInfo"},
        {eProtocal::adventure_result, "adventure_result"}, {eProtocal::adventure_info, "adventure_info"},
        {eProtocal::rollPiece, "rollPiece"}, {eProtocal::optionalPiece, "optionalPiece"},
        {eProtocal::upHeroStar, "upHeroStar"}, {eProtocal::upHeroLv, "upHeroLv"},
        {eProtocal::upEquipStar, "upEquipStar"}, {eProtocal::upEquipLv, "upEquipLv"},
    };
};

// The names are literals, so the views end in a terminating zero.
const char* ProtocalName(eProtocal id) noexcept {
    // The view is a local, but the characters it points to are a literal's, so the pointer
    // returned below stays valid for the whole run and nobody has to free it.
    const std::string_view name = enumName(id);
    // An id without a pair comes back as an empty view, which becomes null here so that callers
    // can test for it. Passing data() on is right only for a view that reaches the end of its
    // literal; one cut from a longer text would run on past the name.
    return name.empty() ? nullptr : name.data();
}

// Gives a printable text for every id. For keepSocketAlive that is its name; an id of 60000, if it
// has no pair in the table, gives "60000", so an unexpected message can still be told apart in the
// log.
std::string ProtocalText(eProtocal id) {
    const char* name = ProtocalName(id);
    // The null test must come first, because building a std::string from a null pointer is
    // undefined. The cast to unsigned is there because to_string has no overload for an enum type.
    return name ? std::string(name) : std::to_string(unsigned(id));
}

// Takes the raw number, so a caller can test an id before treating it as an eProtocal. The cast
// checks nothing by itself; a number that matches no pair finds no name and gives false.
bool IsKnownProtocal(std::uint16_t id) noexcept { return ProtocalName(eProtocal(id)) != nullptr; }
