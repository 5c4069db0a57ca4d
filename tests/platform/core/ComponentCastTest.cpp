// Lookups by type remember each dynamic type's cast: they must answer as dynamic_cast does for
// bases, for interfaces beside Component (at another address inside the object), and after many
// types have been seen.
#include "support/WorldFixture.h"

#include "platform/core/SceneObject.h"

#include <utility>

using namespace platform;

namespace {

class Base : public Component {};
class Derived : public Base {};
class Named {
public:
    virtual ~Named() = default;
    int mark = 7;
};
// The interface comes first, so the Component part sits at an offset.
class NamedComponent : public Named, public Component {};
class Other : public Component {};

// Many component types, to make the remembered table grow.
template <int N>
class Many : public Base {};

template <int... N>
void addMany(SceneObject& o, std::integer_sequence<int, N...>) {
    (o.addComponent<Many<N>>(), ...);
}

} // namespace

using ComponentCastTests = WorldTest;

TEST_F(ComponentCastTests, LookupsAnswerAsDynamicCastDoes) {
    SceneObject* o = SceneObject::create("Mixed");
    Other* other = o->addComponent<Other>();
    auto* named = o->addComponent<NamedComponent>();
    Derived* derived = o->addComponent<Derived>();
    for (int round = 0; round < 2; ++round) {  // the first round fills the memory, the second reads it
        EXPECT_EQ(o->getComponent<Other>(), other);
        EXPECT_EQ(o->getComponent<Base>(), derived);
        EXPECT_EQ(o->getComponent<Derived>(), derived);
        Named* n = o->getComponent<Named>();
        ASSERT_EQ(n, static_cast<Named*>(named));
        EXPECT_EQ(n->mark, 7);
        EXPECT_EQ(o->getComponent<NamedComponent>(), named);
        EXPECT_EQ(o->getComponents<Component>().size(), 3u);
    }
}

TEST_F(ComponentCastTests, ManyTypesKeepTheirAnswers) {
    SceneObject* o = SceneObject::create("Many");
    addMany(*o, std::make_integer_sequence<int, 80>{});
    Other* other = o->addComponent<Other>();
    EXPECT_EQ(o->getComponents<Base>().size(), 80u);
    EXPECT_EQ(o->getComponent<Many<79>>(), o->componentAt(79));
    EXPECT_EQ(o->getComponent<Many<40>>(), o->componentAt(40));
    EXPECT_EQ(o->getComponent<Other>(), other);
    EXPECT_EQ(o->getComponent<Named>(), nullptr);
}
