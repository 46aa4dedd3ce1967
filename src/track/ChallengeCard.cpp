/*
 * Lays out a row of two gates and fills each with a body part to gain or lose, or with a skill. A
 * layout in gateChecker leads to a kind for each lane, SetOrgansOrSkills switches the displays,
 * and GenerateOtherOrgans hands out the parts and hides gates left empty. Rows share state through
 * plusMinusManager on the figure's parts: an offer moves a part from None to Plus or from
 * isReadyForMinus to Minus, and ReleaseOffer moves it back. A gate must therefore give up its
 * offer before it is hidden or filled again.
 */
#include "track/ChallengeCard.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <tuple>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/GamePlayHandler.h"
#include "track/GateBonesManager.h"
#include "track/GateModelManager.h"

using EnumManager::checkMathamatics;
using EnumManager::GateChecker;
using EnumManager::GateType_Child;
using EnumManager::PlusMinusManager;

namespace {

bool IsControl() {
    return GameManager::variantType() == VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
}
bool IsTap() {
    return GameManager::variantType() == VarientTypes::TapVariant;
}
bool JumpFeature() {
    return VantorInit::IsFeatureEnable(GameFeatureType::Feature_1);
}
// The upper end is left out: Rule(0, 2) gives 0 or 1, which picks a lane, and Rule(0, 101) gives 0
// to 100.
int Rule(int minInclusive, int maxExclusive) {
    return engine::Random::Rules().Range(minInclusive, maxExclusive);
}

// An unset or dead reference is passed over, so a row may lack some of its displays.
void SetActive(const engine::Ref<engine::GameObject>& ref, bool value) {
    if (engine::GameObject* go = ref.get()) go->SetActive(value);
}

// One shared material per pipe colour, so every pipe of a sign draws in one batch.
const std::shared_ptr<engine::Material>& PipeMaterial(const engine::Color& c) {
    // Keyed by the exact channel values, so colours that differ even slightly get separate
    // materials. The map keeps its entries in place, so the returned reference stays good as
    // others are added.
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<engine::Material>>
        cache;
    // Indexing inserts an empty pointer the first time a colour is asked for, and the next line
    // fills it.
    auto& m = cache[{c.r, c.g, c.b, c.a}];
    if (!m) m = engine::Material::Create("GatePipe", c);
    return m;
}

// A null frame material leaves the gate's present one, while the pipes are always recoloured.
// Materials are swapped whole, never edited, because other gates share them.
void SetLook(GamePlayHandler& gate, const std::shared_ptr<engine::Material>& frame,
             const engine::Color& pipes) {
    if (engine::GameObject* g = gate.gate.get()) {
        if (auto* r = g->GetComponent<engine::MeshRenderer>(); r && frame)
            r->sharedMaterial = frame;
    }
    for (const auto& pipe : gate.gatePipes) {
        engine::GameObject* p = pipe.get();
        if (!p) continue;
        if (auto* r = p->GetComponent<engine::MeshRenderer>())
            r->sharedMaterial = PipeMaterial(pipes);
    }
}

// "Femur Bone\nRight" from "FEMUR_BONE_RIGHT": words in title case, broken into two lines
// when long, so neighbouring gates' labels stay apart.
std::string ReadableName(const std::string& name) {
    std::string out;
    bool wordStart = true;
    for (char c : name) {
        if (c == '_') {
            out += ' ';
            wordStart = true;
            continue;
        }
        const auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
        wordStart = false;
    }
    // Labels of up to 12 characters stay on one line, as does a longer one without a space.
    if (out.size() > 12) {
        // The space nearest the middle.
        std::size_t best = std::string::npos;
        // "Femur Bone Right" has 16 characters, so the middle is 8. Its spaces at 5 and 10 lie 3
        // and 2 away, and the break goes to 10. On a tie the earlier space stays.
        for (std::size_t i = out.find(' '); i != std::string::npos; i = out.find(' ', i + 1)) {
            const auto d = [&](std::size_t k) {
                // Subtracts the smaller from the larger because these are unsigned and a negative
                // result would wrap.
                return k > out.size() / 2 ? k - out.size() / 2 : out.size() / 2 - k;
            };
            if (best == std::string::npos || d(i) < d(best)) best = i;
        }
        if (best != std::string::npos) out[best] = '\n';
    }
    return out;
}

}  // namespace

// ---- offers ---------------------------------------------------------------------------------

Bones* ChallengeCard::Offers::FirstReady() const {
    return ready.empty() ? nullptr : ready.front();
}

// The free list holds hidden parts, including those another gate already offers as Plus, so the
// state is tested here to avoid offering a part twice.
Bones* ChallengeCard::Offers::FirstFree() const {
    for (Bones* b : free)
        if (b->plusMinusManager == PlusMinusManager::None) return b;
    return nullptr;
}

// Sorts the figure's parts into two lists in mainStructure order, which therefore decides which
// part is offered next. Ready parts are those marked for loss; free ones are the other parts not
// shown. Without a game manager or figure both lists are empty, and the organ gates end up hidden.
ChallengeCard::Offers ChallengeCard::CollectOffers() const {
    Offers o;
    const GameManager* gm = GameManager::instance;
    const CharacterView* view = gm ? gm->characterView.get() : nullptr;
    if (!view) return o;
    for (const auto& ref : view->mainStructure) {
        Bones* b = ref.get();
        if (!b) continue;
        if (b->plusMinusManager == PlusMinusManager::isReadyForMinus) {
            o.ready.push_back(b);
        } else if (!b->shown()) {
            o.free.push_back(b);
        }
    }
    return o;
}

// Undoes an offer and may be called on a gate that has none. Only the two states set by an offer
// are moved back, so a part whose state has since changed is left alone.
void ChallengeCard::ReleaseOffer(GamePlayHandler& gate) {
    const int part = gate.OfferedPart();
    if (part >= 0) {
        const GameManager* gm = GameManager::instance;
        const CharacterView* view = gm ? gm->characterView.get() : nullptr;
        if (Bones* b = view ? view->FindBone(part) : nullptr) {
            if (b->plusMinusManager == PlusMinusManager::Plus)
                b->plusMinusManager = PlusMinusManager::None;
            else if (b->plusMinusManager == PlusMinusManager::Minus)
                b->plusMinusManager = PlusMinusManager::isReadyForMinus;
        }
    }
    if (engine::GameObject* model = gate.boneInThisGate.get()) {
        if (!model->destroyed()) engine::Destroy(*model);
    }
    // Emptied even if the model was already gone, because an empty reference is how the other
    // methods recognise an undressed gate.
    gate.boneInThisGate.reset();
}

// Removes a visible minus gate once the part it would take is no longer marked Minus, for example
// because its state changed after the row was laid out. The other lane stays. Collected rows and
// rows with a gateType of their own are skipped.
void ChallengeCard::WithdrawLostOffers() {
    if (isCollected || gateType != EnumManager::GateType::None) return;
    const GameManager* gm = GameManager::instance;
    const CharacterView* view = gm ? gm->characterView.get() : nullptr;
    if (!view) return;
    for (int lane = 0; lane < 2; ++lane) {
        GamePlayHandler* g = Gate(lane);
        if (!g || !g->gameObject().activeSelf() || g->gateType != GateType_Child::organ ||
            g->checkEnumMaths != checkMathamatics::minus)
            continue;
        const int part = g->OfferedPart();
        const Bones* b = part >= 0 ? view->FindBone(part) : nullptr;
        // The offer still stands. A gate with no offered part, or one the figure can't find,
        // doesn't pass this test and is withdrawn.
        if (b && b->plusMinusManager == PlusMinusManager::Minus) continue;
        HideGate(lane);
        // The signs are referenced by the lane and HideGate doesn't touch them, so they are
        // switched off separately.
        if (ChildrenOfChallengeCard* c = Lane(lane))
            for (auto& sign : c->signs) SetActive(sign, false);
    }
}

// ---- lanes ----------------------------------------------------------------------------------

GamePlayHandler* ChallengeCard::Gate(int lane) const {
    // Null stands for a bad lane number, an unset gate or a destroyed one, so callers test only
    // for null. A hidden gate is still returned.
    if (lane < 0 || lane > 1) return nullptr;
    GamePlayHandler* g = childrenOfGamePlay[static_cast<std::size_t>(lane)].get();
    return g && !g->gameObject().destroyed() ? g : nullptr;
}

// The lane list may be shorter than two, so a gate can exist without lane displays and callers
// check the two separately.
ChildrenOfChallengeCard* ChallengeCard::Lane(int lane) {
    if (lane < 0 || static_cast<std::size_t>(lane) >= children.size()) return nullptr;
    return &children[static_cast<std::size_t>(lane)];
}

// Compares addresses, and gives -1 for a gate of another row.
int ChallengeCard::LaneOf(const GamePlayHandler& gate) const {
    for (int lane = 0; lane < 2; ++lane)
        if (childrenOfGamePlay[static_cast<std::size_t>(lane)].get() == &gate) return lane;
    return -1;
}

// Takes a lane out of play and gives its part back for other gates. Clearing the kind matters as
// much as hiding: the dispatch in CheckWhichOrganShouldPut reads None as an empty lane, which is
// how a row becomes a single gate.
void ChallengeCard::HideGate(int lane) {
    GamePlayHandler* g = Gate(lane);
    if (!g) return;
    ReleaseOffer(*g);
    g->gateType = GateType_Child::None;
    g->checkEnumMaths = checkMathamatics::None;
    g->skillInThisGate.clear();
    g->clipForThisGate.reset();
    g->gameObject().SetActive(false);
}

// Only makes the gate active. Its kind, which HideGate clears, has to be set separately.
void ChallengeCard::ShowGate(int lane) {
    if (GamePlayHandler* g = Gate(lane)) g->gameObject().SetActive(true);
}

// Rows are matched by object name, and a list shorter than three is searched only to its end.
bool ChallengeCard::IsAmongFirstThreeEntries() const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return false;
    const std::size_t n = std::min<std::size_t>(3, gm->allGates.size());
    for (std::size_t i = 0; i < n; ++i) {
        const engine::GameObject* go = gm->allGates[i].get();
        if (go && go->name == gameObject().name) return true;
    }
    return false;
}

// ---- row operations -------------------------------------------------------------------------

void ChallengeCard::ResetData() {
    for (int lane = 0; lane < 2; ++lane)
        if (GamePlayHandler* g = Gate(lane)) engine::Tweens::Kill(g->gameObject());
    // The layout survives only when both flags are set; any other row is left with no layout.
    if (!(isBeforeRobot && isSingleSkillForFirstRobot)) gateChecker = GateChecker::None;
}

void ChallengeCard::ResetAllGates() {
    const GameManager* gm = GameManager::instance;
    for (int lane = 0; lane < 2; ++lane) {
        GamePlayHandler* g = Gate(lane);
        if (!g) continue;
        engine::Transform& t = g->transform();
        // Stopped before the move below, because a running sway would overwrite the new position.
        engine::Tweens::Kill(g->gameObject());
        if (gm) {
            // Puts back the height and the side position, undoing a raised or swayed gate, and
            // keeps x. Without a game manager the gate stays where it is.
            t.SetLocalPosition(
                {t.localPosition().x, gm->mainYPos, lane == 0 ? gm->leftPos : gm->rightPos});
        }
        g->checkEnumMaths = checkMathamatics::None;
        g->gateType = GateType_Child::None;
        ReleaseOffer(*g);
        g->skillInThisGate.clear();
        g->clipForThisGate.reset();
    }
}

// Clears the row, then fills it again from the layout it already has. Double layouts depend on the
// variant: a plain pair needs the control or tap variant, and a pair with a skill needs the
// control one.
void ChallengeCard::ResetAllData() {
    ResetAllGates();
    switch (gateChecker) {
        case GateChecker::isSingleGate:
            SetSingleChild();
            break;
        case GateChecker::isDoubleGate:
            if (IsControl() || IsTap()) SetDoubleChildren();
            break;
        case GateChecker::isDoubleGateWithSkill:
            if (IsControl()) SetDoubleChildren();
            break;
        default:
            break;
    }
    // A row left without a layout has nothing to offer: nothing of it shows.
    if (gateChecker == GateChecker::None) {
        HideGate(0);
        HideGate(1);
    }
}

void ChallengeCard::AllReset() {
    HideGate(0);
    HideGate(1);
}

// Switches off the plus and minus signs only; the gates and their offers stay.
void ChallengeCard::ClearAll() {
    for (auto& lane : children)
        for (auto& sign : lane.signs) SetActive(sign, false);
}

void ChallengeCard::SetLastGate() {
    // Stored before the call because SetDoubleChildren picks the kinds from it.
    gateChecker = GateChecker::isDoubleGateBothSkills;
    SetDoubleChildren();
}

// Chooses a new layout and replaces the stored one: two skill gates before a robot in the control
// variant, otherwise a single gate.
void ChallengeCard::SetSingleOrDoubleGates() {
    if (IsControl() && isBeforeRobot) {
        gateChecker = GateChecker::isDoubleGateBothSkills;
        SetDoubleChildren();
    } else {
        gateChecker = GateChecker::isSingleGate;
        SetSingleChild();
    }
}

// Picks one lane at random, gives it a kind and empties the other, then has the row dressed. The
// raised height relies on an earlier ResetAllGates to bring the gate back down, since nothing here
// lowers it.
void ChallengeCard::SetSingleChild() {
    const int a = Rule(0, 2);
    const int b = Rule(0, 101);
    const bool firstThree = IsAmongFirstThreeEntries();
    GamePlayHandler* gate = Gate(a);
    if (IsTap()) {
        if (gate) gate->gateType = GateType_Child::organ;
        ShowGate(a);
        HideGate(1 - a);
        if (JumpFeature() && gate) {
            // The draw is 0 to 99, so "<= 50" raises the gate in 51 of 100 cases; the first-time
            // flag raises it regardless.
            if (Rule(0, 100) <= 50 || isFirstTimeFirstGate) {
                engine::Transform& t = gate->transform();
                t.SetLocalPosition(
                    {t.localPosition().x, settings.raisedHeight, t.localPosition().z});
            }
        }
    } else if (IsControl()) {
        const GameManager* gm = GameManager::instance;
        // A missing game manager counts as enemy 0, where only the single-skill flag gives a
        // skill.
        const int e = gm ? gm->enemyId : 0;
        GateType_Child kind = GateType_Child::organ;
        if (e <= 0) {
            if (isSingleSkillForFirstRobot) kind = GateType_Child::skill;
        } else if (!(b < 80 || firstThree)) {
            kind = GateType_Child::skill;
        }
        if (gate) gate->gateType = kind;
        ShowGate(a);
        // Besides hiding the other lane, this sets its kind to None, so the row is later dressed
        // as a single gate.
        HideGate(1 - a);
    }
    SetOrgansOrSkills();
}

// Sets both kinds from the stored layout and then dresses the row. Layouts with skills are applied
// only in the control variant; elsewhere the kinds stay as they were.
void ChallengeCard::SetDoubleChildren() {
    GamePlayHandler* g0 = Gate(0);
    GamePlayHandler* g1 = Gate(1);
    auto setKinds = [&](GateType_Child k0, GateType_Child k1) {
        if (g0) g0->gateType = k0;
        if (g1) g1->gateType = k1;
    };
    if (gateChecker == GateChecker::isDoubleGate) {
        setKinds(GateType_Child::organ, GateType_Child::organ);
        // Draws of 0 to 80 pass, 81 of 100, and then just one of the two gates is raised, so the
        // other stays at its normal height.
        if (JumpFeature() && Rule(0, 100) <= 80) {
            if (GamePlayHandler* g = Gate(Rule(0, 2))) {
                engine::Transform& t = g->transform();
                t.SetLocalPosition(
                    {t.localPosition().x, settings.raisedHeight, t.localPosition().z});
            }
        }
    } else if (IsControl() && gateChecker == GateChecker::isDoubleGateBothSkills) {
        setKinds(GateType_Child::skill, GateType_Child::skill);
    } else if (IsControl() && gateChecker == GateChecker::isDoubleGateWithSkill) {
        if (Rule(0, 2) == 0)
            setKinds(GateType_Child::skill, GateType_Child::organ);
        else
            setKinds(GateType_Child::organ, GateType_Child::skill);
    }
    SetOrgansOrSkills();
}

// Switches everything off on both lanes first, then turns on the display that fits each gate's
// kind. The kinds must be set before this call. A lane with no kind is left with its displays off.
void ChallengeCard::SetOrgansOrSkills() {
    for (int lane = 0; lane < 2; ++lane) {
        ChildrenOfChallengeCard* c = Lane(lane);
        GamePlayHandler* g = Gate(lane);
        if (!g || !c) continue;
        // Hiding the organ display takes its model with it: drop the offer first.
        if (g->boneInThisGate) ReleaseOffer(*g);
        SetActive(c->children, false);
        SetActive(c->skill, false);
        for (auto& sign : c->signs) SetActive(sign, false);
    }
    for (int lane = 0; lane < 2; ++lane) {
        GamePlayHandler* g = Gate(lane);
        ChildrenOfChallengeCard* c = Lane(lane);
        if (!g) continue;
        if (g->gateType == GateType_Child::organ) {
            ShowGate(lane);
            if (c) SetActive(c->children, true);
        } else if (g->gateType == GateType_Child::skill) {
            if (IsControl()) {
                ShowGate(lane);
                if (c) SetActive(c->skill, true);
            } else {
                // Also clears the kind, so the dispatch sees this lane as empty and can dress the
                // other as a single gate.
                HideGate(lane);
            }
        }
    }
    GenerateOtherOrgans();
}

void ChallengeCard::GenerateOtherOrgans() {
    // Collected only now, after the old offers were released, so a part this row held a moment ago
    // can be offered again.
    CheckWhichOrganShouldPut(CollectOffers());
    // Whatever was left undressed has nothing to offer: such a gate is neither seen nor passed.
    for (int lane = 0; lane < 2; ++lane) {
        GamePlayHandler* g = Gate(lane);
        if (!g) continue;
        // A gate stays only if it ended up with a model or a skill, whatever the reason for the
        // failure.
        const bool emptyOrgan = g->gateType == GateType_Child::organ && !g->boneInThisGate;
        const bool emptySkill = g->gateType == GateType_Child::skill && g->skillInThisGate.empty();
        if (emptyOrgan || emptySkill) HideGate(lane);
    }
}

// Chooses how to dress the row from the pair of kinds. They are copied first because dressing can
// hide a gate and so change its kind halfway through.
void ChallengeCard::CheckWhichOrganShouldPut(const Offers& offers) {
    const GamePlayHandler* g0 = Gate(0);
    const GamePlayHandler* g1 = Gate(1);
    const GateType_Child k0 = g0 ? g0->gateType : GateType_Child::None;
    const GateType_Child k1 = g1 ? g1->gateType : GateType_Child::None;
    using K = GateType_Child;
    if (k0 == K::organ && k1 == K::organ) {
        OrganPair(offers);
    } else if (k0 == K::organ && k1 == K::None) {
        SingleOrganOnLane(0, offers);
    } else if (k0 == K::None && k1 == K::organ) {
        SingleOrganOnLane(1, offers);
    } else if (!IsControl()) {
        return;  // skill gates exist only in the control variant
    } else if (k0 == K::organ && k1 == K::skill) {
        // The organ lane and the skill lane are filled independently, so if one has nothing to
        // offer the other still shows.
        SingleOrganOnLane(0, offers);
        SetSkillsOnLane(1);
    } else if (k0 == K::skill && k1 == K::organ) {
        SingleOrganOnLane(1, offers);
        SetSkillsOnLane(0);
    } else if (k0 == K::skill && k1 == K::None) {
        SetSkillsOnLane(0);
    } else if (k0 == K::None && k1 == K::skill) {
        SetSkillsOnLane(1);
    } else if (k0 == K::skill && k1 == K::skill) {
        SetSkillsOnBothLanes();
    }
}

void ChallengeCard::SingleOrganOnLane(int lane, const Offers& offers) {
    // Only single-gate rows from level 3 on can sway, half of them on average. The draw comes
    // last, so it is made only when the other two conditions hold.
    const bool moving = GameManager::currentLevel >= 3 &&
                        gateChecker == GateChecker::isSingleGate && Rule(0, 2) == 0;
    // A part ready to be lost goes before any gain. With neither, the null part makes DressOrgan
    // hide the gate.
    if (Bones* r = offers.FirstReady()) {
        DressOrgan(lane, r, checkMathamatics::minus);
    } else {
        DressOrgan(lane, offers.FirstFree(), checkMathamatics::plus);
    }
    // Comes after dressing because hidden gates are skipped, so a gate left without a part doesn't
    // sway.
    if (moving) MovementOfObject();
}

// Offers one loss and one gain side by side. The two parts come from separate lists, so they
// differ, and if one is missing its lane is hidden and the row becomes a single gate.
void ChallengeCard::OrganPair(const Offers& offers) {
    Bones* r = offers.FirstReady();
    Bones* f = offers.FirstFree();
    for (int lane = 0; lane < 2; ++lane) {
        ShowGate(lane);
        if (ChildrenOfChallengeCard* c = Lane(lane)) SetActive(c->children, true);
    }
    // L picks a lane and s the sign it gets: L = 0 with s = 1 puts the minus on lane 0 and the
    // plus on lane 1, while s = 0 swaps them.
    const int L = Rule(0, 2);
    const int s = Rule(0, 2);
    if (s == 1) {
        DressOrgan(L, r, checkMathamatics::minus);
        DressOrgan(1 - L, f, checkMathamatics::plus);
    } else {
        DressOrgan(L, f, checkMathamatics::plus);
        DressOrgan(1 - L, r, checkMathamatics::minus);
    }
}

// Turns one lane into an offer of the given part, or hides it when there is no part or no model
// for it. On success the part is marked, and the gate has its look, sign, model and label.
void ChallengeCard::DressOrgan(int lane, Bones* part, checkMathamatics sign) {
    GamePlayHandler* g = Gate(lane);
    if (!g) return;
    if (!part) {
        HideGate(lane);
        return;
    }
    ReleaseOffer(*g);  // a gate holds one model at a time
    const bool minus = sign == checkMathamatics::minus;
    const int n = part->boneNumber;
    // Marks the part as taken: CollectOffers and FirstFree pass over it for other gates until the
    // offer is released.
    part->plusMinusManager = minus ? PlusMinusManager::Minus : PlusMinusManager::Plus;
    g->gateType = GateType_Child::organ;
    g->checkEnumMaths = sign;
    SetLook(*g, minus ? cardMat : cardMatSky, minus ? redPipeMaterial : skyPipeMaterial);
    ChildrenOfChallengeCard* c = Lane(lane);
    if (c) {
        // Sign 0 is the plus and sign 1 the minus; one goes on and the other off.
        SetActive(c->signs[minus ? 1 : 0], true);
        SetActive(c->signs[minus ? 0 : 1], false);
    }

    const GameManager* gm = GameManager::instance;
    const GateBonesManager* table = gm ? gm->gateBonesManager.get() : nullptr;
    engine::Transform* parent = c ? c->boneParent.get() : nullptr;
    if (table && parent) {
        // A failure to find or build the model is logged here, so the rest of the row can still be
        // laid out.
        try {
            engine::GameObject& model = engine::Templates::Instantiate(table->GetBone(n), parent);
            engine::Transform& t = model.transform();
            // Scale, position and rotation are local to the lane's bone parent, so the model moves
            // along with it.
            t.SetLocalScale(table->GetScaleOfBone(n));
            t.SetLocalPosition(table->GetPositionOfBone(n));
            t.SetLocalEulerAngles(table->GetRotationOfBone(n));
            if (auto* gmm = model.GetComponent<GateModelManager>()) gmm->modelNumber = n;
            g->boneInThisGate = model;
            if (c) {
                if (engine::TextMesh* label = c->partLabel.get()) {
                    // A gain of "FEMUR_BONE_RIGHT" reads "+Femur Bone", then "Right" on a second
                    // line.
                    label->text =
                        std::string(minus ? "-" : "+") +
                        ReadableName(
                            table->gateBonesDatas[static_cast<std::size_t>(n)].gateBoneName);
                }
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("ChallengeCard: no gate model for part ") +
                               std::to_string(n) + ": " + e.what());
        }
    }
    if (!g->boneInThisGate) {
        // Nothing to show: the offer is withdrawn and the gate goes.
        part->plusMinusManager = minus ? PlusMinusManager::isReadyForMinus : PlusMinusManager::None;
        HideGate(lane);
        return;
    }
    if (SoundManager* sm = SoundManager::instance)
        g->clipForThisGate = minus ? sm->LooseClip(n) : sm->CollectedClip(n);
}

// Lets the SkillManager fill the gate and hides it if that fails or there is no manager. The
// gate's skillInThisGate must be set by then, or GenerateOtherOrgans hides the gate afterwards.
void ChallengeCard::SetSkillsOnLane(int lane) {
    GamePlayHandler* g = Gate(lane);
    ChildrenOfChallengeCard* c = Lane(lane);
    SkillManager* sm = SkillManager::instance;
    if (!g) return;
    if (!sm || !sm->SetSkills(c ? c->anim.get() : nullptr, *g, c ? c->skill_sprite.get() : nullptr))
        HideGate(lane);
}

// Asks for both skills in one call, and a failure hides both gates. If one gate is missing, the
// other is filled as a single one.
void ChallengeCard::SetSkillsOnBothLanes() {
    GamePlayHandler* g0 = Gate(0);
    GamePlayHandler* g1 = Gate(1);
    ChildrenOfChallengeCard* c0 = Lane(0);
    ChildrenOfChallengeCard* c1 = Lane(1);
    SkillManager* sm = SkillManager::instance;
    if (!g0 || !g1) {
        if (g0) SetSkillsOnLane(0);
        if (g1) SetSkillsOnLane(1);
        return;
    }
    if (!sm || !sm->SetSkills_Double(
                   c0 ? c0->anim.get() : nullptr, *g0, c1 ? c1->anim.get() : nullptr, *g1,
                   c0 ? c0->skill_sprite.get() : nullptr, c1 ? c1->skill_sprite.get() : nullptr)) {
        HideGate(0);
        HideGate(1);
    }
}

void ChallengeCard::MovementOfObject() {
    for (int lane = 0; lane < 2; ++lane) {
        GamePlayHandler* g = Gate(lane);
        if (!g || !g->gameObject().activeSelf()) continue;
        engine::Transform& t = g->transform();
        // Swings the gate between its side position and the mirrored one: from z = 1.5 it goes to
        // -1.5 and back, over and over. It runs until ResetData or ResetAllGates kills it.
        engine::Tweens::LocalMoveZ(t, -t.localPosition().z, settings.swayTime)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

// Points the copy at its own gates and displays; otherwise a cloned row would hide and dress those
// of the row it was copied from. A new reference added to the lane data needs its own line here.
void ChallengeCard::OnCloned(const engine::CloneMap& map) {
    for (auto& g : childrenOfGamePlay) g = map.Map(g);
    for (auto& c : children) {
        c.children = map.Map(c.children);
        c.skill = map.Map(c.skill);
        for (auto& s : c.signs) s = map.Map(s);
        c.boneParent = map.Map(c.boneParent);
        c.anim = map.Map(c.anim);
        c.skill_sprite = map.Map(c.skill_sprite);
        c.damageOfSkill = map.Map(c.damageOfSkill);
        c.partLabel = map.Map(c.partLabel);
    }
}
