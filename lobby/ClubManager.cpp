#include "lobby/ClubManager.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

namespace {

std::nullopt_t Refuse(const char* what, const std::string& why) {
    platform::log(std::string("reply ") + what + " refused: " + why);
    return std::nullopt;
}

// The codec shortens a text whose count runs past the end (and repairs bytes that are not UTF-8);
// every body here ends with an int32, so a shortened text makes the next read fail.
std::string Text(ByteStreamBuff& in) { return in.Read_UTF8String(); }

// Runs `read` over the whole body: a field cut short or bytes left over refuse it.
template <class T, class Read>
std::optional<T> Whole(const Bytes& body, const char* what, Read read) {
    try {
        ByteStreamBuff in(body);
        std::optional<T> value = read(in);
        if (value && in.Remaining() != 0) return Refuse(what, std::to_string(in.Remaining()) + " bytes too many");
        return value;
    } catch (const CodecError& e) {
        return Refuse(what, e.what());
    }
}

// A count of entries of at least `least` bytes each that must fit what is left.
bool Fits(std::int32_t count, const ByteStreamBuff& in, std::size_t least) {
    return count >= 0 && count <= clubs::maxRows && static_cast<std::size_t>(count) <= in.Remaining() / least;
}

} // namespace

void Club::Add(ClubMember m) {
    const std::int32_t uid = m.uid;
    if (dic_uid_member.insert_or_assign(uid, std::move(m)).second) order.push_back(uid);
}

std::vector<const ClubMember*> Club::Members() const {
    std::vector<const ClubMember*> out;
    for (std::int32_t uid : order)
        if (const auto it = dic_uid_member.find(uid); it != dic_uid_member.end()) out.push_back(&it->second);
    return out;
}

namespace clubs {

std::optional<std::vector<Club>> ReadRecommendClubs(const Bytes& body) {
    using Out = std::vector<Club>;
    return Whole<Out>(body, "recommendClub", [](ByteStreamBuff& in) -> std::optional<Out> {
        const std::int32_t count = in.Read_Int();
        if (!Fits(count, in, 6 * 4)) return Refuse("recommendClub", "count " + std::to_string(count));
        Out list(static_cast<std::size_t>(count));
        for (Club& c : list) {
            c.cid = in.Read_Int();
            c.cname = Text(in);
            c.cinfo = Text(in);
            c.cpoint = in.Read_Int();
            c.cleader = in.Read_Int();
            c.csize = in.Read_Int();
        }
        return list;
    });
}

std::optional<Club> ReadClub(const Bytes& body) {
    return Whole<Club>(body, "findClub", [](ByteStreamBuff& in) -> std::optional<Club> {
        Club c;
        c.cid = in.Read_Int();
        c.cname = Text(in);
        c.cinfo = Text(in);
        c.cpoint = in.Read_Int();
        c.csize = in.Read_Int();  // the size before the leader, unlike the recommended list
        c.cleader = in.Read_Int();
        if (!Fits(c.csize, in, 4 * 4)) return Refuse("findClub", "size " + std::to_string(c.csize));
        for (std::int32_t i = 0; i < c.csize; ++i) {
            ClubMember m;
            m.uid = in.Read_Int();
            m.isOnline = in.Read_Int() == 1;
            m.name = Text(in);
            m.ranking = in.Read_Int();
            c.Add(std::move(m));
        }
        return c;
    });
}

std::optional<std::int32_t> ReadClubId(const Bytes& body, const char* what) {
    return Whole<std::int32_t>(body, what, [what](ByteStreamBuff& in) -> std::optional<std::int32_t> {
        const std::int32_t cid = in.Read_Int();
        if (cid <= 0) return Refuse(what, "club id " + std::to_string(cid));
        return cid;
    });
}

} // namespace clubs
