#include "framework/data/ShowPlayerInfo.h"

#include "framework/core/MyFloat.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerHeroInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"

#include <algorithm>
#include <cstdint>

int ShowPlayerInfo::GetScore(const PlayerHeroInfo& phi) const {
    // Single precision and this order of sums, so every client computes the same score.
    const auto share = [](int s, float base) { return std::min(float(s) / base, 1.0f); };
    float sum = share(phi.post, post_base);
    sum += share(phi.combo, combo_base);
    sum += share(phi.guard, guard_base);
    sum += share(phi.dps, dps_base);
    sum += share(phi.assi, assi_base);
    sum += share(phi.kill, kill_base);
    const float score = std::max(sum * 100.0f / 6.0f, 20.0f);
    return static_cast<int>(score);
}

int ShowPlayerInfo::InputPolygonValues(const PlayerHeroInfo& phi) {
    kill = phi.kill;
    assi = phi.assi;
    combo = phi.combo;
    dps = phi.dps;
    guard = phi.guard;
    post = phi.post;
    return GetScore(phi);
}

void ShowPlayerInfo::SendRefreshPlayerInfo(int uid) {
    ByteStreamBuff body;
    body.Write_Int(uid);
    SendToLobby(static_cast<int>(eProtocal::refreshPlayerInfo), body.ToArray());
    body.Close();
}

namespace {

// Counts come from the server: summed wide so that a huge count cannot overflow.
int clampedSum(int a, int b, int c) {
    const std::int64_t sum = std::int64_t(a) + b + c;
    return int(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

float averageOf(int s, int n) { return MyFloat::GetNew(float(s) / float(n), 1); }

} // namespace

int ShowPlayerInfo::playGameCount() const { return clampedSum(win, lose, draw); }

int ShowPlayerInfo::GetAllGameCount() const {
    const int n = playGameCount();
    return n == 0 ? 1 : n;
}

float ShowPlayerInfo::GetWinningPercent() const {
    return MyFloat::GetNew(float(std::int64_t(win) * 100) / float(GetAllGameCount()), 1);
}
float ShowPlayerInfo::GetAverageKill() const { return averageOf(kill, GetAllGameCount()); }
float ShowPlayerInfo::GetAverageAssi() const { return averageOf(assi, GetAllGameCount()); }
float ShowPlayerInfo::GetAverageCombo() const { return averageOf(combo, GetAllGameCount()); }
float ShowPlayerInfo::GetAveragePost() const { return averageOf(post, GetAllGameCount()); }
// A negative count (a damaged reply) would divide by a negative n: wide, so INT_MIN / -1 cannot trap.
int ShowPlayerInfo::GetAverageDPS() const { return int(std::int64_t(dps) / GetAllGameCount()); }
int ShowPlayerInfo::GetAverageGuard() const { return int(std::int64_t(guard) / GetAllGameCount()); }

std::array<float, 6> ShowPlayerInfo::GetPolygonValues(bool isAverage) const {
    float p = float(post), c = float(combo), a = float(assi), k = float(kill), d = float(dps), g = float(guard);
    if (isAverage) {
        p = GetAveragePost();
        c = GetAverageCombo();
        a = GetAverageAssi();
        k = GetAverageKill();
        d = float(GetAverageDPS());
        g = float(GetAverageGuard());
    }
    // Not below 0 either: a damaged reply's negative count must not turn a vertex inside out.
    const auto share = [](float s, float base) { return std::clamp(s / base, 0.0f, 1.0f); };
    const float damage = share(d, dps_base);
    return {share(p, post_base), share(c, combo_base), share(g, guard_base), damage,
            damage * 0.3f + share(a, assi_base) * 0.7f, share(k, kill_base)};
}
