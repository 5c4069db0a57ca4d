#pragma once
// The club records of the client: a club with its members as the lobby server sends them, the last
// recommended list, and the readers of the two club replies that carry records. A reader takes the
// whole body before anything changes and answers nullopt (with one log line) for a body that is
// short, has a count that does not fit it, or bytes left over.
#include "framework/core/Singleton.h"
#include "framework/net/Frame.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ClubMember {
    std::int32_t uid = 0;
    std::string name;
    bool isOnline = false;
    std::int32_t ranking = 0;  // the member's rank points
};

struct Club {
    std::int32_t cid = 0;
    std::string cname, cinfo;
    std::int32_t cpoint = 0, cleader = 0, csize = 0;
    // The members by id; `order` keeps the order the server lists them in.
    std::map<std::int32_t, ClubMember> dic_uid_member;
    std::vector<std::int32_t> order;

    // Adds `m` keyed by its id (a repeated id replaces the earlier entry and keeps its place).
    void Add(ClubMember m);
    // The members in the server's order.
    [[nodiscard]] std::vector<const ClubMember*> Members() const;
};

class ClubManager : public Singleton<ClubManager> {
public:
    std::map<std::int32_t, Club> dic_cid_RecommendClub;  // the last recommended list, by id
};

namespace clubs {

// At most this many clubs in a recommended list and members in a club.
inline constexpr std::int32_t maxRows = 1000;

// 10045: the recommended clubs in the server's order (without members).
std::optional<std::vector<Club>> ReadRecommendClubs(const Bytes& body);
// 10046: one club with its `csize` members.
std::optional<Club> ReadClub(const Bytes& body);
// 10047 and 10048: the club id.
std::optional<std::int32_t> ReadClubId(const Bytes& body, const char* what);

} // namespace clubs
