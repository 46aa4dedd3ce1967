/*
 * Runs the robot's side of the fight. After a short wait at the start, SetEnemyData copies the
 * stored health into maxHealth_ and health_, which the bar and text mirror. HandleRobotTurn then
 * takes a player's hit: it derives the broken parts from the total damage, lets
 * HealthbarCalculator subtract the hit and store the result, records the turn and calls ResetAll
 * on a win. The robot's own hits arrive through the event hub and lead here to a flash and a
 * camera shake. At the level's end SaveRobotHealthBar fills the result panel and stores what
 * health is left.
 */
#include "fight/RobotManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/NumberText.h"
#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/DamageEffectView.h"
#include "fight/GameEvents.h"
#include "flow/CommandManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/EnemyPartsHandler.h"
#include "track/EnvironmentData.h"
#include "track/Robot_TemporaryBones.h"

namespace {

bool IsTapVariant() {
    return VantorInit::variantType == VarientTypes::TapVariant;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
std::string Whole(float v) {
    return MyCurrency::text::ShortestFloat(std::nearbyint(v));
}

// A null robot gives null, so callers can pass enemy.get() without testing it first.
EnemyPartsHandler* PartsOf(engine::GameObject* robot) {
    return robot ? robot->GetComponentInChildren<EnemyPartsHandler>(true) : nullptr;
}

// Rounds half to even in double precision and converts without leaving int's range.
int RoundToInt(double v) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for a
    // value int can't hold, so it is caught here.
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(v);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void RobotManager::Awake() {
    singleton_.Claim(*this);
    // Keys are filled in only when absent, so progress from earlier fights is kept. The first
    // health comes from the bar's maximum or, without a bar, from the first robot's table entry.
    if (!Constant::HasKey_RobotHealthBar()) {
        const auto* bar = enemyHealthBar.get();
        Constant::Set_RobotHealthBar(bar ? bar->maxValue() : FullHealthOfFirstRobot());
    }
    if (!Constant::HasKey_DisableEnemyParts()) Constant::Set_DisableEnemyParts(-1);
    if (!Constant::HasKey_CurrentPlayerId()) Constant::Set_CurrentPlayerId(0);
    if (!Constant::HasKey_EnemyRound()) Constant::Set_EnemyRound(0);
}

void RobotManager::Start() {
    StartCoroutine(StartSequence());
}

void RobotManager::OnDestroy() {
    // The callback captures this, so it has to be removed before the controller goes away. The
    // manager or its hub may already be gone by then, hence the checks.
    if (GameManager* gm = GameManager::instance; gm && gm->gameEvents && hitUsSubscription_)
        gm->gameEvents->onEndFightEnemyHitUs.Unsubscribe(hitUsSubscription_);
    singleton_.Release();
}

float RobotManager::FullHealthOfFirstRobot() const {
    return FullHealthOf(0, 0);
}

// Chooses one of four table values: round 0 or below takes the first pair and higher rounds take
// the _2 pair, and within a pair the tap variant takes the _Swipe value. An id outside the table
// gives 0.
float RobotManager::FullHealthOf(int id, int round) const {
    if (id < 0 || id >= static_cast<int>(enemyData.enemyInfos.size())) return 0.0f;
    const auto& info = enemyData.enemyInfos[static_cast<std::size_t>(id)];
    if (round <= 0)
        return static_cast<float>(IsTapVariant() ? info.healthPoints_Swipe : info.healthPoints);
    return static_cast<float>(IsTapVariant() ? info.healthPoints_2_Swipe : info.healthPoints_2);
}

engine::Routine RobotManager::StartSequence() {
    if (!Constant::HasKey_RobotHealthBarMax())
        Constant::Set_RobotHealthBarMax(FullHealthOfFirstRobot());
    Constant::Set_Gesture(0, 1);
    Constant::Set_Gesture(6, 1);
    // Until this wait is over, the sequence has not yet loaded enemyId or the health members, so
    // code running in the first moments of the scene can't count on them.
    co_await engine::WaitForSeconds{0.05f};
    enemyId = enemyData.CurrentEnemyId();
    SetEnemyData();
    if (GameManager* gm = GameManager::instance; gm && gm->gameEvents) {
        // Subscribed exactly once, however often the robot controller starts over.
        auto& event = gm->gameEvents->onEndFightEnemyHitUs;
        if (hitUsSubscription_) event.Unsubscribe(hitUsSubscription_);
        hitUsSubscription_ = event.Subscribe(*this, [this] { GameEventsOnEndFightEnemyHitUs(); });
    }
}

// ---- the robot's health --------------------------------------------------------------------------

float RobotManager::RobotHealth() const {
    return health_;
}

float RobotManager::RobotMaxHealth() const {
    return maxHealth_;
}

// Sets the health together with its bar and text so that the three agree. With a maximum of 300, a
// value of -30 becomes 0 and 350 becomes 300; NaN counts as 0. The inner max keeps the upper bound
// from falling below 0, because std::clamp needs its bounds in order.
void RobotManager::SetRobotHealth(float value) {
    // The bar clamps at 0 and at its maximum; so does the health it shows.
    health_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, std::max(maxHealth_, 0.0f));
    if (auto* bar = enemyHealthBar.get()) bar->SetValue(health_);
    if (auto* t = enemyPerc.get()) t->text = Whole(health_);
}

void RobotManager::SetEnemyData() {
    // The maximum has to be loaded before the health, because SetRobotHealth clamps against it:
    // with an older maximum of 100 still in place, a stored 250 would be cut to 100.
    maxHealth_ = Constant::Get_RobotHealthBarMax();
    if (auto* bar = enemyHealthBar.get()) bar->SetMaxValue(maxHealth_);
    SetRobotHealth(Constant::Get_RobotHealthBar());
    const int broken = Constant::Get_DisableEnemyParts();
    if (enemyId >= 0 && enemyId < static_cast<int>(enemyData.enemyInfos.size())) {
        const auto& info = enemyData.enemyInfos[static_cast<std::size_t>(enemyId)];
        if (auto* t = enemyName.get()) t->text = info.enemyName;
        if (spriteForName) {
            if (auto* image = enemyNameImage.get()) {
                // When the lookup finds no sprite for the name, the picture already on the image
                // stays.
                if (auto s = spriteForName(info.levelEndEnemyNameSprite)) image->sprite = s;
            }
            if (auto* image = enemyFace.get()) {
                if (auto s = spriteForName(info.faceSprite)) image->sprite = s;
            }
        }
    }
    if (auto* e = enemy.get()) {
        e->SetActive(true);
        enemyAnimator = e->GetComponentInChildren<engine::Animator>(true);
        enemyAnimationClips.clear();
        if (EnemyPartsHandler* parts = PartsOf(e)) {
            enemyAnimationClips = parts->animationClips;
            if (!IsTapVariant()) {
                const int count = static_cast<int>(parts->fightingParts.size());
                // The stored value is the index of the last broken part, so 2 hides parts 0, 1 and
                // 2, while -1 hides none. The second test guards against a stored index beyond
                // this robot's parts.
                for (int i = 0; i <= broken && i < count; ++i) {
                    if (auto* part = parts->fightingParts[static_cast<std::size_t>(i)].get())
                        part->SetActive(false);
                }
            }
        }
    }
    SetHealthBar();
}

// Outside the tap variant the player's bar and text are left as they are. The maximum is again set
// before the value.
void RobotManager::SetHealthBar() {
    if (!IsTapVariant()) return;
    const float value = Constant::Get_HumanHealthBar();
    if (auto* bar = playerHealthBar.get()) {
        bar->SetMaxValue(Constant::Get_HumanHealthBarMax());
        bar->SetValue(value);
    }
    if (auto* t = humanPerc.get()) t->text = Whole(value);
}

// The health one part stands for: 250 over 4 parts is 62.5, which rounds to 62. Without parts the
// result is 0, which BrokenParts takes to mean that nothing can break.
int RobotManager::PartShare(float maxHealth, int partCount) {
    if (partCount <= 0) return 0;
    return RoundToInt(static_cast<double>(maxHealth) / static_cast<double>(partCount));
}

// Counts the whole shares in the damage, capped at the number of parts: 130 dealt with a share of
// 62 gives 2. The cap matters when the share was rounded down, as dealt / share can then exceed
// the part count.
int RobotManager::BrokenParts(int dealt, int share, int partCount) {
    if (share <= 0) return 0;
    return std::min(dealt / share, std::max(partCount, 0));
}

// Works from all the damage since full health, not from this hit alone, so the number of broken
// parts is recomputed each turn and several small hits can add up to one part.
void RobotManager::HandleRobotTurn(float damage) {
    EnemyPartsHandler* parts = PartsOf(enemy.get());
    const int count = parts ? static_cast<int>(parts->fightingParts.size()) : 0;
    const float before = RobotHealth();
    const int share = PartShare(RobotMaxHealth(), count);
    // Total damage with this hit included: at a maximum of 250, with 180 left and a hit of 60, it
    // is 250 - (180 - 60) = 130. With four parts that makes two broken.
    const int dealt = RoundToInt(static_cast<double>(RobotMaxHealth()) -
                                 (static_cast<double>(before) - static_cast<double>(damage)));
    const int broken = BrokenParts(dealt, share, count);
    // Read before the value is overwritten below, since a part is new this turn when its index
    // lies above it. With 0 stored and two parts broken now, part 1 is the new one.
    const int brokenBefore = Constant::Get_DisableEnemyParts();
    robotPartsBroken_.clear();

    bool won = false;
    // Less than one full share has been dealt so far, so -1 is stored for no broken part and the
    // hit costs health alone.
    if (broken <= 0) {
        Constant::Set_DisableEnemyParts(broken - 1);
        won = HealthbarCalculator(damage);
    } else {
        bool finished = false;
        // The loop starts at 0 on each turn, so parts lost earlier are simply hidden again; the
        // index test further down lets only the new ones drop a falling twin and enter the record.
        for (int i = 0; i < broken; ++i) {
            engine::GameObject* part = parts->fightingParts[static_cast<std::size_t>(i)].get();
            if (part) {
                if (!IsTapVariant()) {
                    part->SetActive(false);
                    if (i > brokenBefore) {
                        robotPartsBroken_.push_back(i);
                        const auto& twins = parts->fightingParts_Temp;
                        // The list of twins may be shorter than the list of parts; a part without
                        // a twin disappears without a falling piece.
                        engine::GameObject* twin = i < static_cast<int>(twins.size())
                                                       ? twins[static_cast<std::size_t>(i)].get()
                                                       : nullptr;
                        if (twin) {
                            twin->SetActive(true);
                            if (auto* fall = twin->GetComponent<Robot_TemporaryBones>())
                                fall->EnableObjectForFall();
                        }
                    }
                }
                // Losing the last part ends the fight even if rounding leaves a little health.
                // With 250 health and four parts of 62, 248 damage breaks all four, and the
                // remaining 2 points are dropped.
                if (i == count - 1) {
                    SetRobotHealth(0.0f);
                    finished = true;
                }
            } else {
                SetRobotHealth(0.0f);
                engine::Log::Error("Health7");
                Constant::Set_RobotHealthBar(0.0f);
                finished = true;
            }
        }
        Constant::Set_DisableEnemyParts(broken - 1);
        // The loop has already set the health to 0, so HealthbarCalculator is skipped, and with it
        // the floating number for this hit.
        if (finished) {
            TriggerDamageEventIntoPercentage(100.0f, true);
            won = true;
        } else {
            won = HealthbarCalculator(damage);
        }
    }
    // Records the health really lost, not the strength of the hit: 60 against a remaining 40 is
    // written as 40. It has to come before ResetAll, which writes the end of the fight, so that
    // the records stay in order.
    WriteTurn("player", pendingSkill_, pendingSegment_, before - RobotHealth(), robotPartsBroken_);
    // Cleared after use so that a later turn without a skill is not recorded under this one.
    pendingSkill_ = -1;
    if (won) {
        // Tap variant: the finishing panel belongs to the tap fight; the win itself is the same.
        ResetAll();
    }
    UpdateRobotData();
}

// Subtracts the hit, shows it as floating text, stores the clamped result and returns true once no
// health is left.
bool RobotManager::HealthbarCalculator(float damage) {
    SetRobotHealth(RobotHealth() - damage);
    DamageTextGenerator(damage);
    Constant::Set_RobotHealthBar(RobotHealth());
    if (RobotHealth() > 0.0f) {
        TriggerDamageEventIntoPercentage(RobotHealth(), false);
        return false;
    }
    // Health can run out before the share count reaches the last part. With 19 health and ten
    // parts the share rounds up to 2, and 19 / 2 breaks just nine, so the tenth is hidden here.
    // Testing activeSelf keeps parts that are already hidden from being recorded twice.
    if (!IsTapVariant()) {
        if (EnemyPartsHandler* parts = PartsOf(enemy.get())) {
            for (std::size_t i = 0; i < parts->fightingParts.size(); ++i) {
                engine::GameObject* part = parts->fightingParts[i].get();
                if (part && part->activeSelf()) {
                    part->SetActive(false);
                    robotPartsBroken_.push_back(static_cast<int>(i));
                }
            }
        }
    }
    TriggerDamageEventIntoPercentage(RobotHealth(), false);
    return true;
}

void RobotManager::TriggerDamageEventIntoPercentage(float damage, bool isFinished) {
    if (enemyData.enemyInfos.empty()) return;
    CommandManager::TriggerCommand(GAEventForDamageCommand(enemyData.CurrentEnemyId(), enemyData,
                                                           damage, isFinished, RobotMaxHealth()));
}

// ---- floating texts and hit effects --------------------------------------------------------------

engine::Camera* RobotManager::ArenaCamera() const {
    GameManager* gm = GameManager::instance;
    EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    LevelEndView* view = env ? env->levelEndViewInstance.get() : nullptr;
    return view ? view->camera.get() : nullptr;
}

// Prefers the position of the player's mesh to that of the player object itself, and falls back to
// the origin when there is no player.
engine::Vec3 RobotManager::PlayerPosition() const {
    GameManager* gm = GameManager::instance;
    PlayerMovemennt* p = gm ? gm->player.get() : nullptr;
    if (p && p->playerMesh) return p->playerMesh->position();
    return p ? p->transform().position() : engine::Vec3(0.0f);
}

void RobotManager::FloatText(engine::GameObject& text, float alpha) {
    if (auto* mesh = text.GetComponentInChildren<engine::TextMesh>(true)) mesh->color.a = alpha;
}

namespace {

// The document's offsets are in the arena camera's frame (right, up, towards the camera) and
// scaled to this world's robots.
engine::Vec3 TextOffset(const engine::Camera* cam, const engine::Vec3& local, float scale) {
    engine::Vec3 right(1, 0, 0), up(0, 1, 0), back(0, 0, -1);
    if (cam) {
        const engine::Transform& t = cam->transform();
        right = t.right();
        // Flattening both horizontal axes means the height of the offset comes from local.y alone,
        // however the camera is tilted. An axis too short to normalise after flattening is left as
        // it is.
        right.y = 0.0f;
        if (glm::length(right) > 1e-4f) right = glm::normalize(right);
        back = -t.forward();
        back.y = 0.0f;
        if (glm::length(back) > 1e-4f) back = glm::normalize(back);
    }
    // The sign is flipped, so a negative local.z moves the text towards the camera: -5 becomes 5
    // along back, before scaling.
    return scale * (right * local.x + up * local.y + back * -local.z);
}

}  // namespace

// Takes the wanted point into viewport coordinates, clamps it into the half of the screen that
// belongs to the fighter and turns it back into a world position. Without an active arena camera,
// the wanted point is returned unchanged.
engine::Vec3 RobotManager::OnScreenTextPosition(const engine::GameObject& text,
                                                const engine::Vec3& wanted, bool robotsText) const {
    const engine::Camera* cam = ArenaCamera();
    if (!cam || !cam->gameObject().activeInHierarchy()) return wanted;
    const FloatingTextArea& a = floatingTextArea;
    engine::Vec3 v = cam->WorldToViewportPoint(wanted);
    // Written as a negation so that a NaN depth is turned away as well as a point behind the
    // camera.
    if (!(v.z > 0.0f)) return wanted;
    // Changes the distance from the camera while x and y on screen stay the same.
    v.z *= a.depthShare;
    // The text's half width on screen: a glyph is about 0.6 em wide.
    float halfWidth = 0.0f;
    if (const auto* mesh = text.GetComponentInChildren<engine::TextMesh>(true)) {
        // Half of 0.6 em is 0.3 em for each character: four characters at an em height of 2 and a
        // scale of 1 give 0.3 * 2 * 4 = 2.4 world units. Projecting a point that far to the right
        // turns this into a share of the screen width.
        const float world = 0.3f * mesh->emHeight() * static_cast<float>(mesh->text.size()) *
                            text.transform().lossyScale().x;
        const engine::Vec3 at = cam->ViewportToWorldPoint(v);
        halfWidth =
            std::fabs(cam->WorldToViewportPoint(at + cam->transform().right() * world).x - v.x);
    }
    // The robot's text goes on the robot's side of the screen, the player's on the other.
    const float robotX = enemy ? cam->WorldToViewportPoint(enemy->transform().position()).x : 0.0f;
    const float playerX = cam->WorldToViewportPoint(PlayerPosition()).x;
    // True when the text belongs to the fighter on the left. With the robot at 0.3 and the player
    // at 0.7, the robot's text goes left and the player's right; if they swap sides, so do the
    // texts.
    const bool left = robotsText == (robotX <= playerX);
    // The bounds apply to the text's centre, so its half width is taken off at both ends. With a
    // margin of 0.05, a gap of 0.1 and a half width of 0.1, the left range is 0.15 to 0.35 and the
    // right one 0.65 to 0.85.
    float lo = left ? a.margin + halfWidth : 0.5f + a.gap * 0.5f + halfWidth;
    float hi = left ? 0.5f - a.gap * 0.5f - halfWidth : 1.0f - a.margin - halfWidth;
    // A text too wide for its half makes the bounds cross, which std::clamp does not allow. Both
    // then become the midpoint, so the text is centred in its area.
    if (lo > hi) lo = hi = 0.5f * (lo + hi);
    const engine::Vec3 placed(std::clamp(v.x, lo, hi), std::clamp(v.y, a.bottom, a.top), v.z);
    return cam->ViewportToWorldPoint(placed);
}

// Floats the number of a hit on the robot, or a miss message when the damage is 0 or less. Nothing
// appears when the template is not named or not registered.
void RobotManager::DamageTextGenerator(float damage) {
    if (Text3D.empty() || !engine::Templates::Has(Text3D)) return;
    engine::RandomStream& r = engine::Random::Cosmetic();
    const engine::Vec3 p = enemy ? enemy->transform().position() : engine::Vec3(0.0f);
    engine::GameObject& text = engine::Templates::Instantiate(Text3D);
    auto* mesh = text.GetComponentInChildren<engine::TextMesh>(true);
    engine::Vec3 local(r.Range(20.0f, 30.0f), r.Range(15.0f, 25.0f), 0.0f);
    if (damage > 0.0f) {
        if (mesh) mesh->text = "-" + MyCurrency::text::ShortestFloat(damage);
        if (Constant::Get_CurrentPlayerId() == 6) local.z = r.Range(-9.0f, -5.0f);
    } else {
        if (mesh) mesh->text = "Missed it!!";
    }
    // The words must be on the mesh before this call, because OnScreenTextPosition measures their
    // length to keep them on screen.
    text.transform().SetPosition(
        OnScreenTextPosition(text, p + TextOffset(ArenaCamera(), local, textOffsetScale), true));
    text.transform().SetEulerAngles({0.0f, -90.0f, 0.0f});
    RiseAndFade(text);
}

// The counterpart for hits on the player: the offset starts from the player's position with its
// own scale, and passing false puts the text on the player's side.
void RobotManager::DamageTextGenerator_ForHuman(float damage) {
    if (Text3D.empty() || !engine::Templates::Has(Text3D)) return;
    engine::RandomStream& r = engine::Random::Cosmetic();
    engine::GameObject& text = engine::Templates::Instantiate(Text3D);
    if (damage > 0.0f) {
        if (auto* mesh = text.GetComponentInChildren<engine::TextMesh>(true))
            mesh->text = "-" + MyCurrency::text::ShortestFloat(damage);
        const engine::Vec3 local(r.Range(20.0f, 30.0f), r.Range(15.0f, 25.0f), 0.0f);
        text.transform().SetPosition(OnScreenTextPosition(
            text, PlayerPosition() + TextOffset(ArenaCamera(), local, humanTextOffsetScale),
            false));
    }
    text.transform().SetEulerAngles({0.0f, -90.0f, 0.0f});
    RiseAndFade(text);
}

// Lifts the text while its alpha goes from 1 to 0 in one second, then destroys it. The lift may be
// set to last up to 1.3 s, but the object is gone when the fade ends.
void RobotManager::RiseAndFade(engine::GameObject& text) {
    engine::RandomStream& r = engine::Random::Cosmetic();
    engine::Transform& t = text.transform();
    const float rise = r.Range(10.0f, 18.0f) * textOffsetScale * floatingTextArea.riseShare;
    engine::Tweens::MoveY(t, t.position().y + rise, r.Range(1.0f, 1.3f))
        .SetEase(engine::Ease::OutCirc)
        .SetTarget(t);
    const engine::Ref<engine::GameObject> ref = text;
    engine::Tweens::Value(1.0f, 0.0f, 1.0f,
                          [this, ref](float a) {
                              // The text can be destroyed from elsewhere while the fade is
                              // running, so the reference is tested on each step and again before
                              // the final destroy.
                              if (ref) FloatText(*ref, a);
                          })
        .SetTarget(text)
        .OnComplete([ref] {
            if (ref) engine::Destroy(*ref);
        });
}

// Plays the robot's reaction to a turn: the hit animation, particles at a random height within
// hitEffectHeight, and one random sound from the current robot's clips. HandleRobotTurn calls it
// last, on a win too.
void RobotManager::UpdateRobotData() {
    if (auto* a = enemyAnimator.get()) a->Play(RobotGetHit);
    engine::RandomStream& r = engine::Random::Cosmetic();
    if (engine::GameObject* robot = enemy.get()) {
        const engine::Vec3 p = robot->transform().position();
        const engine::Vec3 at(p.x, p.y + r.Range(hitEffectHeight.x, hitEffectHeight.y), p.z);
        if (EffectManager* fx = EffectManager::instance) {
            for (const TemplateRef& e : fx->NutBoltEffects) fx->PlayParticleEffect(e, at);
            if (!fx->HumanHitRobot.empty()) {
                const int i = r.Range(0, static_cast<int>(fx->HumanHitRobot.size()));
                fx->PlayParticleEffect(fx->HumanHitRobot[static_cast<std::size_t>(i)], at);
            }
        }
    }
    const int id = enemyData.CurrentEnemyId();
    if (SoundManager* sound = SoundManager::instance;
        sound && id >= 0 && id < static_cast<int>(enemyData.enemyInfos.size())) {
        const auto& clips =
            enemyData.enemyInfos[static_cast<std::size_t>(id)].enemySoundClipsWhenHit;
        if (!clips.empty())
            sound->PlayOtherSounds(
                clips[static_cast<std::size_t>(r.Range(0, static_cast<int>(clips.size())))]);
    }
}

// Reacts to the robot's hit with visuals alone; no health is changed here. Flash and shake are
// independent, so one still plays when the other's objects are missing.
void RobotManager::GameEventsOnEndFightEnemyHitUs() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->UIManager) {
        if (DamageEffectView* flash = gm->UIManager->damageEffectView.get())
            flash->DisplayDamageEffect();
    }
    if (engine::Camera* cam = ArenaCamera())
        CommandManager::TriggerCommand(CameraShakeCommand(cam->transform()));
}

// ---- the level end -------------------------------------------------------------------------------

void RobotManager::SaveRobotHealthBar() {
    const float value = RobotHealth();
    // A robot beaten in this level shows against its own maximum, not the next robot's.
    const float max = RobotMaxHealth();
    if (auto* s = sliderOfEnemyForCompletePanel.get()) {
        s->SetMaxValue(max);
        s->SetValue(value);
    }
    if (auto* t = percentageValue.get()) t->text = "Damaged    " + Whole(max - value) + " pts";
    if (auto* t = perValue.get()) {
        t->text =
            MyCurrency::text::ShortestFloat(value) + "/" + MyCurrency::text::ShortestFloat(max);
    }
    // After a win ResetAll has already stored the next robot's full health, so a 0 must not be
    // written over it, or that robot would start beaten. A robot that survives has its health
    // stored for the next attempt.
    if (value <= 0.0f) {
        if (auto* f = fillOfSlider.get()) f->SetActive(false);
    } else {
        Constant::Set_RobotHealthBar(value);
    }
}

// ---- the level record ----------------------------------------------------------------------------

void RobotManager::WriteTurn(const char* side, int skill, float segment, float damage,
                             const std::vector<int>& partsLost) {
    if (!GameTrace::Enabled()) return;
    nlohmann::ordered_json f;
    f["side"] = side;
    // Comparing through string_view compares the characters; == on two char pointers would compare
    // addresses.
    if (std::string_view(side) == "player") {
        f["skill"] = skill;
        f["segment"] = segment;
    }
    f["damage"] = damage;
    f["robot_health"] = RobotHealth();
    if (auto* bar = playerHealthBar.get()) f["player_health"] = bar->value();
    f["parts_lost"] = partsLost;
    if (GameManager* gm = GameManager::instance) f["skills_left"] = gm->totalCounter;
    GameTrace::Write("turn", f);
}

void RobotManager::WriteFightEnd(bool won) {
    if (fightEnded_) return;
    // Set before the trace check, so the first call settles the outcome and a later one can't
    // write a second, conflicting end.
    fightEnded_ = true;
    if (!GameTrace::Enabled()) return;
    nlohmann::ordered_json f;
    f["won"] = won;
    f["robot"] = enemyId;
    f["robot_health"] = RobotHealth();
    f["robot_max"] = RobotMaxHealth();
    f["damage"] = healthAtStart_ - RobotHealth();
    GameTrace::Write("fight_end", f);
}
