// Component lookups skip objects that never held a component of the asked kind; these cases are
// where a wrong kind bit would hide a component that is there.
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

// A game class two levels below a kind class, with no kind of its own.
class FancyButton : public engine::ui::Button {};

class ComponentLookupTest : public EngineTest {};

TEST_F(ComponentLookupTest, FindsSubclassesOfKindClassesAndNothingElse) {
    auto& go = engine::GameObject::Create("ui");
    EXPECT_EQ(go.GetComponent<engine::ui::Selectable>(), nullptr);
    EXPECT_EQ(go.GetComponent<engine::ui::Graphic>(), nullptr);
    auto& button = go.AddComponent<FancyButton>();
    auto& text = go.AddComponent<engine::ui::Text>();
    auto& layout = go.AddComponent<engine::ui::VerticalLayoutGroup>();
    EXPECT_EQ(go.GetComponent<engine::ui::Selectable>(), &button);
    EXPECT_EQ(go.GetComponent<engine::ui::Button>(), &button);
    EXPECT_EQ(go.GetComponent<FancyButton>(), &button);
    EXPECT_EQ(go.GetComponent<engine::ui::Graphic>(), &text);
    EXPECT_EQ(go.GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_EQ(go.GetComponent<engine::ui::LayoutGroup>(), &layout);
    EXPECT_NE(go.GetComponent<engine::ui::RectTransform>(), nullptr);  // added by the graphic
    EXPECT_EQ(go.GetComponent<engine::ui::Canvas>(), nullptr);
    EXPECT_EQ(go.GetComponent<engine::Collider>(), nullptr);
    // Interfaces have no kind: they are looked for among all components.
    EXPECT_EQ(go.GetComponent<engine::ui::IPointerClickHandler>(), &button);
    EXPECT_EQ(go.GetComponents<engine::ui::IPointerDownHandler>().size(), 1u);
}

TEST_F(ComponentLookupTest, ClonesKeepKindsAndRemovedComponentsAreNotFound) {
    auto& go = engine::GameObject::Create("body");
    go.AddComponent<engine::BoxCollider>();
    go.AddComponent<engine::Rigidbody>();
    auto& group = go.AddComponent<engine::ui::CanvasGroup>();
    engine::GameObject& copy = world().Clone(go);
    EXPECT_NE(copy.GetComponent<engine::Collider>(), nullptr);
    EXPECT_NE(copy.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_NE(copy.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(copy.GetComponent<engine::ui::CanvasGroup>(), nullptr);
    engine::Destroy(group);
    Frames(1);
    EXPECT_EQ(go.GetComponent<engine::ui::CanvasGroup>(), nullptr);
    EXPECT_NE(copy.GetComponent<engine::ui::CanvasGroup>(), nullptr);
}

}  // namespace
