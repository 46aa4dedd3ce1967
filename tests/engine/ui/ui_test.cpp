#include "engine/ui/Ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiTweens.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr float kEps = 1e-3f;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, kEps);
    EXPECT_NEAR(r.y, y, kEps);
    EXPECT_NEAR(r.width, w, kEps);
    EXPECT_NEAR(r.height, h, kEps);
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        canvasGo = &CreateUiObject("Canvas", nullptr);
        canvas = &canvasGo->AddComponent<Canvas>();
    }

    // A button image centred at `center` (canvas units from the canvas centre).
    Button& MakeButton(const std::string& name, Transform& parent, Vec2 center, Vec2 size,
                       int& clicks) {
        GameObject& go = CreateUiObject(name, &parent);
        RectTransform& rt = RectOf(go);
        rt.anchoredPosition = center;
        rt.sizeDelta = size;
        go.AddComponent<Image>();
        Button& b = go.AddComponent<Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }

    void Press(Vec2 p) {
        Input::SetPointer(p);
        Input::Press();
        engine.RunFrames(1);
    }
    void Release(Vec2 p) {
        Input::SetPointer(p);
        Input::Release();
        engine.RunFrames(1);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }

    Engine engine;
    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
    // The screen centre at 1080x1920 with the default reference resolution.
    const Vec2 centre{540.0f, 960.0f};
};

TEST_F(UiTest, ClickReachesOnlyTheTopMostOfOverlappingButtons) {
    int below = 0, above = 0;
    MakeButton("Below", canvasGo->transform(), {0, 0}, {300, 300}, below);
    MakeButton("Above", canvasGo->transform(), {100, 0}, {300, 300}, above);  // later sibling
    Tap(centre + Vec2(50, 0));                                                // inside both
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Tap(centre + Vec2(-120, 0));  // only the lower one
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);

    // Between canvases the sorting order decides first, hierarchy order only on a tie.
    GameObject& overlayGo = CreateUiObject("Overlay", nullptr);
    Canvas& overlay = overlayGo.AddComponent<Canvas>();
    int top = 0;
    MakeButton("Top", overlayGo.transform(), {0, 0}, {100, 100}, top);
    overlay.sortingOrder = 5;
    canvas->sortingOrder = 10;
    Tap(centre);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(above, 2);
    canvas->sortingOrder = 0;
    Tap(centre);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(above, 2);
    // Same order: the later root is on top.
    overlay.sortingOrder = 0;
    Tap(centre);
    EXPECT_EQ(top, 2);
}

TEST_F(UiTest, ClickBubblesToTheButtonAboveALabel) {
    int clicks = 0;
    Button& b = MakeButton("Button", canvasGo->transform(), {0, 0}, {400, 200}, clicks);
    GameObject& label = CreateUiObject("Label", &b.transform());
    RectOf(label).StretchToParent();
    label.AddComponent<Text>().text = "Play";
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameElement) {
    int a = 0, b = 0;
    MakeButton("A", canvasGo->transform(), {-300, 0}, {200, 200}, a);
    MakeButton("B", canvasGo->transform(), {300, 0}, {200, 200}, b);
    const Vec2 overA = centre + Vec2(-300, 0), overB = centre + Vec2(300, 0);

    Press(overA);
    EXPECT_EQ(a, 0) << "no click on press alone";
    Release(overB);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    Press(overA);
    Release(centre);  // released over nothing
    EXPECT_EQ(a, 0);

    // Press and release within one frame still count.
    Input::SetPointer(overB);
    Input::Press();
    Input::Release();
    engine.RunFrames(1);
    EXPECT_EQ(b, 1);

    // Leaving and coming back before the release still clicks (the release decides).
    Press(overA);
    Input::SetPointer(overB);
    engine.RunFrames(1);
    Release(overA);
    EXPECT_EQ(a, 1);
}

// Writes "<object>.<event>" for every pointer event it handles into a shared journal.
struct PointerJournal : Component,
                        IPointerDownHandler,
                        IPointerUpHandler,
                        IPointerClickHandler,
                        IBeginDragHandler,
                        IDragHandler,
                        IEndDragHandler {
    std::vector<std::string>* journal = nullptr;
    void Note(const char* what) { journal->push_back(gameObject().name + "." + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
};

// Handles presses only (a button): drags pass it by to a handler above. With handPressTo set
// it hands each press to that object.
struct PressJournal : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    std::vector<std::string>* journal = nullptr;
    GameObject* handPressTo = nullptr;
    void OnPointerDown(PointerEventData& e) override {
        journal->push_back(gameObject().name + ".down");
        if (handPressTo) e.pointerPress = handPressTo;
    }
    void OnPointerUp(PointerEventData&) override { journal->push_back(gameObject().name + ".up"); }
    void OnPointerClick(PointerEventData&) override {
        journal->push_back(gameObject().name + ".click");
    }
};

class UiEventOrderTest : public UiTest {
  protected:
    template <class T>
    T& Element(const char* name, Transform& parent, Vec2 center, Vec2 size) {
        GameObject& go = CreateUiObject(name, &parent);
        RectOf(go).anchoredPosition = center;
        RectOf(go).sizeDelta = size;
        go.AddComponent<Image>();
        T& j = go.AddComponent<T>();
        j.journal = &journal;
        return j;
    }
    void Move(Vec2 p) {
        Input::SetPointer(p);
        engine.RunFrames(1);
    }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
};

using Events = std::vector<std::string>;

TEST_F(UiEventOrderTest, ReleaseGoesToThePressedElementAndTheClickComesAfterIt) {
    Element<PressJournal>("A", canvasGo->transform(), {-300, 0}, {200, 200});
    Element<PressJournal>("B", canvasGo->transform(), {300, 0}, {200, 200});
    const Vec2 overA = centre + Vec2(-300, 0), overB = centre + Vec2(300, 0);
    Tap(overA);
    EXPECT_EQ(Take(), (Events{"A.down", "A.up", "A.click"}));
    // Released away from the press: the pressed element hears the release, nothing clicks, and
    // the element under the release hears nothing.
    Press(overA);
    Release(overB);
    EXPECT_EQ(Take(), (Events{"A.down", "A.up"}));
    Press(overA);
    Release(centre);  // over no element
    EXPECT_EQ(Take(), (Events{"A.down", "A.up"}));
}

TEST_F(UiEventOrderTest, DraggingTheListUnderAButtonEndsThePressButDraggingItselfDoesNot) {
    PointerJournal& list =
        Element<PointerJournal>("List", canvasGo->transform(), {0, 0}, {800, 800});
    Element<PressJournal>("Button", list.transform(), {0, 0}, {200, 200});
    // A small wobble below the threshold is still a tap.
    Press(centre);
    Move(centre + Vec2(5, 0));
    Release(centre + Vec2(5, 0));
    EXPECT_EQ(Take(), (Events{"Button.down", "Button.up", "Button.click"}));

    // Past the threshold the list takes the drag; the button's press ends once, unclicked.
    Press(centre);
    Move(centre + Vec2(0, 30));
    Move(centre + Vec2(0, 60));
    Release(centre);
    EXPECT_EQ(Take(), (Events{"Button.down", "List.beginDrag", "Button.up", "List.drag",
                              "List.drag", "List.drag", "List.endDrag"}));

    // Dragging the pressed element itself (a slider's knob) keeps its press and its click.
    Press(centre + Vec2(300, 300));
    Move(centre + Vec2(300, 340));
    Release(centre + Vec2(300, 340));
    EXPECT_EQ(Take(), (Events{"List.down", "List.beginDrag", "List.drag", "List.up", "List.click",
                              "List.endDrag"}));
}

TEST_F(UiEventOrderTest, ADownHandlerMayHandThePressToAnotherObject) {
    PressJournal& surface =
        Element<PressJournal>("Surface", canvasGo->transform(), {0, 0}, {1000, 1800});
    PressJournal& pass = Element<PressJournal>("Pass", canvasGo->transform(), {0, 0}, {200, 200});
    pass.handPressTo = &surface.gameObject();
    Tap(centre);
    // The release goes to the surface; the pass-through element neither hears it nor clicks.
    EXPECT_EQ(Take(), (Events{"Pass.down", "Surface.up"}));
    // Released over the surface itself, the surface clicks.
    Press(centre);
    Release(centre + Vec2(0, 400));
    EXPECT_EQ(Take(), (Events{"Pass.down", "Surface.up", "Surface.click"}));
}

TEST_F(UiTest, InactiveOrDisabledButtonsTakeNoClicksAndLetThemThrough) {
    int below = 0, hidden = 0;
    MakeButton("Below", canvasGo->transform(), {0, 0}, {300, 300}, below);
    Button& top = MakeButton("Hidden", canvasGo->transform(), {0, 0}, {300, 300}, hidden);
    top.gameObject().SetActive(false);
    Tap(centre);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(below, 1);

    // An inactive parent hides the child as well.
    top.gameObject().SetActive(true);
    GameObject& panel = CreateUiObject("Panel", &canvasGo->transform());
    top.transform().SetParent(&panel.transform(), false);
    panel.SetActive(false);
    Tap(centre);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(below, 2);

    // A graphic that does not take the pointer, or a disabled graphic, is passed through.
    panel.SetActive(true);
    top.GetComponent<Image>()->raycastTarget = false;
    Tap(centre);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(below, 3);
    top.GetComponent<Image>()->raycastTarget = true;
    Tap(centre);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(below, 3);
}

TEST_F(UiTest, CanvasGroupsLockAndPassThrough) {
    int below = 0, locked = 0;
    MakeButton("Below", canvasGo->transform(), {0, 0}, {300, 300}, below);
    GameObject& panel = CreateUiObject("Panel", &canvasGo->transform());
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Button& b = MakeButton("Locked", panel.transform(), {0, 0}, {300, 300}, locked);

    group.interactable = false;
    Tap(centre);
    EXPECT_EQ(locked, 0) << "a locked group makes its buttons inert";
    EXPECT_EQ(below, 0) << "but they still cover what is below";
    EXPECT_FALSE(b.IsInteractable());
    EXPECT_EQ(b.GetComponent<Image>()->tint, b.colors.disabled);

    group.blocksRaycasts = false;
    Tap(centre);
    EXPECT_EQ(locked, 0);
    EXPECT_EQ(below, 1) << "a group that does not block lets the pointer through";

    group.interactable = true;
    group.blocksRaycasts = true;
    b.interactable = false;
    Tap(centre);
    EXPECT_EQ(locked, 0);
    b.interactable = true;
    Tap(centre);
    EXPECT_EQ(locked, 1);

    // Alpha multiplies down the tree; a group ignoring its parents starts afresh.
    group.alpha = 0.5f;
    GameObject& inner = CreateUiObject("Inner", &b.transform());
    CanvasGroup& innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup.alpha = 0.5f;
    EXPECT_FLOAT_EQ(GroupStateOf(inner).alpha, 0.25f);
    innerGroup.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(GroupStateOf(inner).alpha, 0.5f);
}

TEST_F(UiTest, CanvasScalesAnchoredRectanglesToTheScreen) {
    // Top-right corner marker: anchored to the parent's top-right, pivot at its own top-right.
    GameObject& go = CreateUiObject("Corner", &canvasGo->transform());
    RectTransform& rt = RectOf(go);
    rt.anchorMin = rt.anchorMax = {1, 1};
    rt.pivot = {1, 1};
    rt.anchoredPosition = {-20, -30};
    rt.sizeDelta = {200, 100};
    // A bar stretched along the bottom half with 20-unit margins, and a child centred in it.
    GameObject& bar = CreateUiObject("Bar", &canvasGo->transform());
    RectTransform& br = RectOf(bar);
    br.anchorMin = {0, 0};
    br.anchorMax = {1, 0.5f};
    br.pivot = {0, 0};
    br.sizeDelta = {-40, -40};
    br.anchoredPosition = {20, 20};
    GameObject& dot = CreateUiObject("Dot", &bar.transform());
    RectOf(dot).sizeDelta = {10, 10};

    struct Case {
        int w, h;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, 0.0f, 0.5f}, {1080, 2400, 0.0f, 1.0f}, {1080, 2400, 1.0f, 1.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " +
                     std::to_string(c.match));
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, kEps);
        const float s = c.scale;
        const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
        ExpectRect(rt.screenRect(), W - 20 * s - 200 * s, H - 30 * s - 100 * s, 200 * s, 100 * s);
        const float barW = W - 40 * s, barH = H * 0.5f - 40 * s;
        ExpectRect(br.screenRect(), 20 * s, 20 * s, barW, barH);
        ExpectRect(RectOf(dot).screenRect(), 20 * s + barW / 2 - 5 * s, 20 * s + barH / 2 - 5 * s,
                   10 * s, 10 * s);
        EXPECT_TRUE(rt.Contains({W - 21 * s, H - 31 * s}));
        EXPECT_FALSE(rt.Contains({W - 19 * s, H - 31 * s}));
    }
}

TEST_F(UiTest, TransformScaleAndMovesApplyToTheRectangle) {
    int clicks = 0;
    Button& b = MakeButton("Pulse", canvasGo->transform(), {0, 0}, {200, 200}, clicks);
    RectTransform& rt = RectOf(b.gameObject());
    b.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rt.screenRect(), 490, 910, 100, 100);
    Tap(centre + Vec2(80, 0));
    EXPECT_EQ(clicks, 0) << "outside the shrunken button";
    Tap(centre + Vec2(40, 0));
    EXPECT_EQ(clicks, 1);

    // Moving the Transform (as a tween does) moves the anchored position with it...
    b.transform().SetLocalScale({1, 1, 1});
    b.transform().SetPosition({640, 960, 0});
    EXPECT_NEAR(rt.screenRect().center().x, 640, kEps);
    EXPECT_NEAR(rt.anchoredPosition.x, 100, kEps);
    // ...and a new anchored position moves the Transform.
    rt.anchoredPosition = {-181, 0};
    EXPECT_NEAR(rt.screenRect().center().x, 540 - 181, kEps);
    EXPECT_NEAR(b.transform().position().x, 540 - 181, kEps);
}

TEST_F(UiTest, SliderClampsAndRoundsItsValue) {
    GameObject& go = CreateUiObject("Slider", &canvasGo->transform());
    Slider& s = go.AddComponent<Slider>();
    std::vector<float> reported;
    s.onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    s.SetMaxValue(100);
    struct Case {
        bool whole;
        float in, out;
    };
    const Case cases[] = {
        {false, 42.25f, 42.25f}, {false, -5, 0},     {false, 250, 100}, {true, 42.5f, 42},
        {true, 43.5f, 44},       {true, 99.7f, 100}, {true, -0.4f, 0},
    };
    for (const Case& c : cases) {
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.in);
        EXPECT_FLOAT_EQ(s.value(), c.out) << c.in << (c.whole ? " whole" : "");
    }
    EXPECT_EQ(reported, (std::vector<float>{42.25f, 0, 100, 42, 44, 100, 0}));
    s.SetValue(0);
    EXPECT_EQ(reported.size(), 7u) << "an unchanged value is not reported";

    // A smaller range pulls the value in, and says so.
    s.SetValue(80);
    s.SetMaxValue(50);
    EXPECT_FLOAT_EQ(s.value(), 50);
    EXPECT_FLOAT_EQ(reported.back(), 50);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
    s.SetValueWithoutNotify(25);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(reported.back(), 50);
}

TEST_F(UiTest, SliderFollowsThePointerAndMovesItsFill) {
    GameObject& go = CreateUiObject("Slider", &canvasGo->transform());
    RectOf(go).sizeDelta = {1000, 100};
    go.AddComponent<Image>();
    GameObject& fill = CreateUiObject("Fill", &go.transform());
    Slider& s = go.AddComponent<Slider>();
    s.fillRect = &RectOf(fill);
    s.SetMaxValue(10);
    s.SetWholeNumbers(true);
    Press(centre + Vec2(-250, 0));  // a quarter along
    EXPECT_FLOAT_EQ(s.value(), 2);  // 2.5 rounds to even
    Input::SetPointer(centre + Vec2(300, 0));
    engine.RunFrames(1);
    Release(centre + Vec2(300, 0));
    EXPECT_FLOAT_EQ(s.value(), 8);
    EXPECT_FLOAT_EQ(RectOf(fill).anchorMax.x, 0.8f);

    s.interactable = false;
    Tap(centre + Vec2(-500, 0));
    EXPECT_FLOAT_EQ(s.value(), 8);
}

TEST_F(UiTest, GridLayoutPlacesChildrenRowByRow) {
    GameObject& grid = CreateUiObject("Grid", &canvasGo->transform());
    RectTransform& gr = RectOf(grid);
    gr.sizeDelta = {400, 400};  // spans 340..740 x 760..1160 on screen
    GridLayoutGroup& layout = grid.AddComponent<GridLayoutGroup>();
    layout.cellSize = {100, 50};
    layout.spacing = {10, 20};
    layout.padding = {5, 0, 15, 0};
    layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&RectOf(CreateUiObject("Cell" + std::to_string(i), &grid.transform())));
    CreateUiObject("Skipped", &grid.transform()).SetActive(false);
    cells.push_back(&RectOf(CreateUiObject("Cell5", &grid.transform())));
    EventSystem::UpdateLayouts();

    const float left = 340 + 5, top = 1160 - 15;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
        ExpectRect(cells[static_cast<std::size_t>(i)]->screenRect(), left + col * 110,
                   top - 50 - row * 70, 100, 50);
    }

    // Centred alignment and a flexible column count.
    layout.constraint = GridLayoutGroup::Constraint::Flexible;  // (400 - 5 + 10) / 110 = 3 columns
    layout.childAlignment = TextAnchor::UpperCenter;
    layout.padding = {};
    EventSystem::UpdateLayouts();
    const float used = 3 * 100 + 2 * 10;
    ExpectRect(cells[0]->screenRect(), 340 + (400 - used) / 2, 1160 - 50, 100, 50);
}

// The walk hands each rectangle down to the children instead of asking up the tree: through
// stretched and anchored panels, a layout resizing its cells, a nested canvas and a plain object
// between two rectangles, every object ends exactly where syncing it alone puts it.
TEST_F(UiTest, LayoutWalkPlacesEveryObjectAsSyncingItAloneDoes) {
    GameObject* parent = canvasGo;
    std::vector<GameObject*> all;
    for (int depth = 0; depth < 6; ++depth) {
        GameObject& panel = CreateUiObject("Panel" + std::to_string(depth), &parent->transform());
        RectTransform& rt = RectOf(panel);
        rt.anchorMin = {0.1f * static_cast<float>(depth % 3), 0.05f};
        rt.anchorMax = {0.9f, 1.0f - 0.07f * static_cast<float>(depth)};
        rt.pivot = {0.3f, 0.7f};
        rt.sizeDelta = {-12.5f, 7.25f};
        rt.anchoredPosition = {3.5f * static_cast<float>(depth), -1.75f};
        all.push_back(&panel);
        if (depth == 2) panel.AddComponent<Canvas>();
        if (depth == 3) {
            GameObject& plain = GameObject::Create("Plain", &panel.transform());
            GameObject& under = CreateUiObject("UnderPlain", &plain.transform());
            RectOf(under).sizeDelta = {40, 30};
            all.push_back(&under);
        }
        parent = &panel;
    }
    GridLayoutGroup& layout = parent->AddComponent<GridLayoutGroup>();
    layout.cellSize = {33.3f, 21.7f};
    layout.spacing = {4, 3};
    for (int i = 0; i < 4; ++i) {
        GameObject& cell = CreateUiObject("Cell" + std::to_string(i), &parent->transform());
        GameObject& inner = CreateUiObject("Inner" + std::to_string(i), &cell.transform());
        RectTransform& in = RectOf(inner);
        in.anchorMin = {0.25f, 0.0f};
        in.anchorMax = {1.0f, 0.5f};
        in.anchoredPosition = {1.5f, 2.5f};
        in.sizeDelta = {0.0f, 0.0f};
        all.push_back(&cell);
        all.push_back(&inner);
    }
    EventSystem::UpdateLayouts();
    for (GameObject* go : all) {
        SCOPED_TRACE(go->name);
        const Vec3 walked = go->transform().localPosition();
        const Rect rect = RectOf(*go).rect();
        RectOf(*go).Sync();
        EXPECT_EQ(go->transform().localPosition(), walked);
        EXPECT_EQ(RectOf(*go).rect(), rect);
    }
    // The cells took the layout's size, and the inner objects were placed inside that size.
    EXPECT_EQ(RectOf(*all.back()).rect().width, 0.75f * 33.3f);
}

// A rectangle that no walk has visited yet (built under a switched-off panel) is in line with
// its anchors as soon as it is switched on, before the frame's one walk: a tween started from it
// on its first frame sweeps from its place, not from the origin.
TEST_F(UiTest, ARectangleSwitchedOnIsInLineBeforeTheNextWalk) {
    GameObject& panel = CreateUiObject("Panel", &canvasGo->transform());
    panel.SetActive(false);
    GameObject& pointer = CreateUiObject("Pointer", &panel.transform());
    RectOf(pointer).anchorMin = RectOf(pointer).anchorMax = {0.0f, 0.5f};
    RectOf(pointer).anchoredPosition = {40.0f, 10.0f};
    RectOf(panel).sizeDelta = {400.0f, 100.0f};  // the pointer's anchor is at x = -200
    panel.SetActive(true);
    EXPECT_EQ(pointer.transform().localPosition(), Vec3(-160.0f, 10.0f, 0.0f));

    // Switched off, moved, switched on again: the new anchors count at once too.
    panel.SetActive(false);
    RectOf(pointer).anchoredPosition = {80.0f, 0.0f};
    panel.SetActive(true);
    EXPECT_EQ(pointer.transform().localPosition().x, -120.0f);

    Tweens::LocalMoveX(pointer.transform(), 280.0f, 1.0f).SetEase(Ease::Linear);
    engine.RunFrames(5, 0.1f);
    EXPECT_NEAR(pointer.transform().localPosition().x, 80.0f, 1e-3f) << "half way from -120";
    EXPECT_NEAR(RectOf(pointer).anchoredPosition.x, 280.0f, 1e-3f) << "the rectangle follows";
}

TEST(RichText, ColourTagsBecomeRunsAndStrayTagsStayLiteral) {
    const Color base = Color::White();
    const Color yellow = Color::Hex(0xfff000);
    const Color red = Color::Hex(0xff0000);
    struct Case {
        std::string in;
        std::vector<TextRun> out;
    };
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"<color=#fff000>7</color><color=#ffffff>/12</color>", {{"7", yellow}, {"/12", base}}},
        {"a<color=#ff0000>b<color=#fff000>c</color>d</color>e",
         {{"a", base}, {"b", red}, {"c", yellow}, {"d", red}, {"e", base}}},
        {"<color=#ff00>x</color>", {{"<color=#ff00>x</color>", base}}},      // short hex
        {"<color=#gg0000>x</color>", {{"<color=#gg0000>x</color>", base}}},  // not hex
        {"<color=red>x</color>", {{"<color=red>x</color>", base}}},          // names unsupported
        {"<b>bold</b>", {{"<b>bold</b>", base}}},                            // unknown tag
        {"<color=#ff0000>open", {{"<color=#ff0000>open", base}}},            // never closed
        {"x</color>y", {{"x</color>y", base}}},                              // closed, never opened
        {"1 < 2 <color=#ff0000>and</color> 3 > 2",
         {{"1 < 2 ", base}, {"and", red}, {" 3 > 2", base}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.in, base), c.out) << c.in;

    // The tag's colour keeps the text's own alpha, so fading the text fades its runs.
    const auto faded = ParseRichText("<color=#ff0000>x</color>", base.WithAlpha(0.5f));
    ASSERT_EQ(faded.size(), 1u);
    EXPECT_FLOAT_EQ(faded[0].color.a, 0.5f);
    EXPECT_EQ(StripRichText("<color=#fff000>7</color>/12"), "7/12");
}

// Area of a triangle fan over the unit square.
float FanArea(const std::vector<Vec2>& fan) {
    float area = 0.0f;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += 0.5f * std::fabs(a.x * b.y - a.y * b.x);
    }
    return area;
}

TEST_F(UiTest, ImageFillCoversItsShareOfTheRectangle) {
    Image& img = CreateUiObject("Bar", &canvasGo->transform()).AddComponent<Image>();
    img.type = Image::Type::Filled;
    for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical,
                        Image::FillMethod::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (bool cw : {true, false}) {
                // Radial fill is linear in angle, so its area matches only at whole octants.
                const bool radial = method == Image::FillMethod::Radial360;
                const std::vector<float> amounts =
                    radial ? std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f, 1.0f}
                           : std::vector<float>{0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.9f, 1.0f};
                for (float amount : amounts) {
                    img.fillMethod = method;
                    img.fillOrigin = origin;
                    img.fillClockwise = cw;
                    img.SetFillAmount(amount);
                    EXPECT_NEAR(FanArea(img.FillFan()), amount, 1e-4f)
                        << static_cast<int>(method) << " origin " << origin << " cw " << cw;
                }
            }
        }
    }
    // Clockwise from the bottom edge goes left first (towards x < 0.5).
    img.fillMethod = Image::FillMethod::Radial360;
    img.fillOrigin = Image::FromBottom;
    img.fillClockwise = true;
    img.SetFillAmount(0.125f);
    const auto fan = img.FillFan();
    EXPECT_NEAR(fan.back().x, 0.0f, 1e-4f);
    EXPECT_NEAR(fan.back().y, 0.0f, 1e-4f);

    // Between octants the edge point lies at amount * 360 degrees from the origin.
    img.SetFillAmount(0.1f);
    const Vec2 end = img.FillFan().back() - Vec2(0.5f);
    EXPECT_NEAR(std::atan2(end.y, end.x) * Mathf::Rad2Deg, -90.0f - 36.0f, 1e-3f);

    img.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    img.SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
    EXPECT_TRUE(img.FillFan().empty());
}

TEST_F(UiTest, PointerOverUiAnswersPerLayer) {
    int clicks = 0;
    Button& b = MakeButton("Button", canvasGo->transform(), {0, 0}, {200, 200}, clicks);
    EventSystem& es = *EventSystem::current();
    Input::SetPointer(centre);
    EXPECT_TRUE(es.IsPointerOverUI(kLayerUI));
    EXPECT_EQ(es.PointerOverObject(kLayerUI), &b.gameObject());
    b.gameObject().layer = 0;
    EXPECT_FALSE(es.IsPointerOverUI(kLayerUI));
    EXPECT_TRUE(es.IsPointerOverUI());
    Input::SetPointer({5, 5});
    EXPECT_FALSE(es.IsPointerOverUI());

    // The selected object is the button pressed last, cleared by a press elsewhere.
    Tap(centre);
    EXPECT_EQ(es.currentSelectedGameObject(), &b.gameObject());
    Tap({5, 5});
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    int clicks = 0;
    Button& b = MakeButton("Button", canvasGo->transform(), {0, 0}, {200, 200}, clicks);
    b.onClick.AddListener([] { throw std::runtime_error("boom"); });
    int after = 0;
    b.onClick.AddListener([&] { ++after; });
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Log::Contains("boom", LogLevel::Error));
}

TEST_F(UiTest, TweensFadeAndFillUiElements) {
    Image& img = CreateUiObject("Fade", &canvasGo->transform()).AddComponent<Image>();
    CanvasGroup& group = img.gameObject().AddComponent<CanvasGroup>();
    img.type = Image::Type::Filled;
    img.SetFillAmount(0.0f);
    FadeGraphic(img, 0.0f, 0.5f).SetEase(Ease::Linear);
    FadeCanvasGroup(group, 0.0f, 0.5f).SetEase(Ease::Linear);
    FillAmount(img, 2.0f, 0.5f).SetEase(Ease::Linear);  // the image keeps it within 0..1
    engine.RunFrames(30);
    EXPECT_FLOAT_EQ(img.color.a, 0.0f);
    EXPECT_FLOAT_EQ(img.color.r, 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
}

}  // namespace
