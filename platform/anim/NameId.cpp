#include "platform/anim/NameId.h"

#include <deque>
#include <map>
#include <mutex>

namespace platform::anim {
namespace {

// Process-wide like the component registry: ids must agree between worlds and threads.
struct Names {
    std::mutex lock;
    std::map<std::string, std::uint32_t, std::less<>> ids{{std::string(), 0u}};
    std::deque<std::string> texts{std::string()};  // by id; a deque keeps every text in place
};

Names& names() {
    static Names* table = new Names;  // never freed: ids may be read during static destruction
    return *table;
}

} // namespace

NameId::NameId(std::string_view text) {
    Names& n = names();
    const std::scoped_lock guard(n.lock);
    if (const auto it = n.ids.find(text); it != n.ids.end()) {
        id = it->second;
        return;
    }
    id = static_cast<std::uint32_t>(n.texts.size());
    n.texts.emplace_back(text);
    n.ids.emplace(std::string(text), id);
}

const std::string& NameId::text() const {
    Names& n = names();
    const std::scoped_lock guard(n.lock);
    return n.texts[id];
}

} // namespace platform::anim
