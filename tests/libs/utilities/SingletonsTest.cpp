/*
 * Checks two ways of keeping one component per type: one where a second instance removes itself as
 * it wakes, and one where the instance is looked up on demand and duplicates stay. The tests build
 * their own World each, and one of them lets a World go out of scope to see what is left for the
 * next. The instance is reached through the type, not through a World, which is why its end has to
 * be tested at all.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "libs/utilities/MonoSingleton.h"
#include "libs/utilities/SingletonBehaviour.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class Registered : public SingletonBehaviour<Registered> {
  public:
    // The base Awake goes first so that destroyRequested() can already tell a duplicate from the
    // instance that stays; awoken then counts only the latter.
    void Awake() override {
        SingletonBehaviour<Registered>::Awake();
        if (!destroyRequested()) ++awoken;
    }
    int awoken = 0;
};

class Located : public MonoSingleton<Located> {};

TEST(SingletonBehaviourTest, ASecondInstanceRemovesItselfAndTheFirstStays) {
    World world;
    auto* first = world.runtime.CreateNode("First")->AddComponent<Registered>();
    Node* secondNode = world.runtime.CreateNode("Second");
    secondNode->AddComponent<Registered>();
    // The duplicate only requests its removal, so a frame has to pass before its node is asked for
    // the component.
    world.Frames(1);
    EXPECT_EQ(Registered::instance.get(), first);
    EXPECT_EQ(first->awoken, 1);
    EXPECT_TRUE(secondNode->alive()) << "only the component goes, not its object";
    EXPECT_EQ(secondNode->GetComponent<Registered>(), nullptr);

    world.runtime.Destroy(first->node());
    world.Frames(1);
    EXPECT_FALSE(Registered::instance);
    auto* third = world.runtime.CreateNode("Third")->AddComponent<Registered>();
    EXPECT_EQ(Registered::instance.get(), third);
}

TEST(SingletonBehaviourTest, InstanceDoesNotOutliveItsRuntime) {
    {
        World world;
        world.runtime.CreateNode("First")->AddComponent<Registered>();
        ASSERT_TRUE(Registered::instance);
    }
    World next;
    EXPECT_FALSE(Registered::instance);
}

TEST(MonoSingletonTest, InstanceIsFoundLazilyInactiveOnesIncluded) {
    World world;
    Node* n = world.runtime.CreateNode("Holder");
    // The holder is inactive before the component is added, so only a lookup that includes
    // inactive nodes can find it.
    n->SetActive(false);
    auto* located = n->AddComponent<Located>();
    EXPECT_EQ(Located::Instance(), located);
    EXPECT_EQ(world.log.Count("could not found"), 0);

    // Destroyed: the next read looks again, and logs when nothing is left.
    world.runtime.DestroyImmediate(n);
    EXPECT_EQ(Located::Instance(), nullptr);
    EXPECT_EQ(world.log.Count("The singleton object could not found! : Located", spdlog::level::err), 1);
}

TEST(MonoSingletonTest, DuplicatesAreLeftAloneAndDontDestroyOnLoadKeepsTheObject) {
    World world;
    world.runtime.RegisterScene("Main", [](Runtime& rt) {
        auto* kept = rt.CreateNode("Kept")->AddComponent<Located>();
        kept->dontDestroyOnLoad = true;  // scene data, set before it wakes
        rt.CreateNode("SceneOnly")->AddComponent<Located>();
    });
    world.runtime.LoadSceneNow("Main");
    EXPECT_EQ(world.runtime.FindObjectsOfType<Located>().size(), 2u);
    Located* first = Located::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->node()->name(), "Kept");

    world.runtime.RegisterScene("Other", [](Runtime&) {});
    // Loading a second scene takes SceneOnly with the first, while Kept stays because of its flag
    // and is still the same instance.
    world.runtime.LoadSceneNow("Other");
    EXPECT_NE(world.runtime.Find("Kept"), nullptr);
    EXPECT_EQ(world.runtime.Find("SceneOnly"), nullptr);
    EXPECT_EQ(Located::Instance(), first);
}

}  // namespace
}  // namespace vimo
