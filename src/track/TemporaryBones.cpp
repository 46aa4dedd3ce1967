#include "track/TemporaryBones.h"

#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

CharacterView* TemporaryBones::View() const {
    return gameObject().GetComponentInParent<CharacterView>();
}

void TemporaryBones::TakeHome() {
    if (!parent) parent = transform().parent();
    position = transform().localPosition();
    rotation = transform().localRotation();
    scale = transform().localScale();
    homeTaken_ = true;
}

void TemporaryBones::Awake() {
    if (!homeTaken_) TakeHome();
    if (!rb) rb = GetComponent<engine::Rigidbody>();
}

void TemporaryBones::CheckPlusMinus(engine::GameObject& g,
                                    EnumManager::checkMathamatics checkStatus,
                                    std::string_view cause) {
    using EnumManager::checkMathamatics;
    engine::Transform& t = transform();
    if (checkStatus == checkMathamatics::minus) {
        // A twin still in flight goes home first: the view is found through the home parent.
        // A hop still running is cut short, so it cannot show the part on landing.
        if (flying_) ResetData();
        engine::Tweens::Kill(t);
        CharacterView* view = View();
        const bool running = CharacterView::isRunning();
        Bones* part = view ? view->FindBone(boneNum) : nullptr;
        randomRotation = glm::normalize(
            engine::Quat(0.0f, static_cast<float>(engine::Random::Cosmetic().Range(20, 300)),
                         static_cast<float>(engine::Random::Cosmetic().Range(20, 300)),
                         static_cast<float>(engine::Random::Cosmetic().Range(20, 300))));
        if (part) {
            t.SetPosition(part->transform().position());
            t.SetRotation(part->transform().rotation());
        }
        if (running) {
            // The world keeps world scale on re-parenting, so the flight size is set in world
            // terms: a little larger than the part on the body.
            const engine::Vec3 bodyScale = part ? part->transform().lossyScale() : t.lossyScale();
            t.SetParent(nullptr, true);
            t.SetLocalScale(bodyScale * settings.flyScale);
            t.SetLocalRotation(randomRotation);
            flying_ = true;
            gameObject().SetActive(true);
            if (rb) {
                rb->SetKinematic(false);
                rb->SetVelocity(engine::Vec3(0.0f));
                rb->AddForce(engine::Vec3(0, 1, 0) * settings.upForce, engine::ForceMode::Impulse);
            }
            engine::Tweens::DelayedCall(settings.returnDelay, [this] {
                ResetData();
            }).SetTarget(*this);
        } else {
            // Standing or fighting: it lies twisted where the part was and stays.
            t.SetLocalRotation(randomRotation);
            if (rb) rb->SetKinematic(true);
            gameObject().SetActive(true);
        }
    } else if (checkStatus == checkMathamatics::plus) {
        if (flying_) ResetData();
        engine::Tweens::Kill(t);
        CharacterView* view = View();
        Bones* part = view ? view->FindBone(boneNum) : nullptr;
        if (rb) rb->SetKinematic(true);
        t.SetLocalRotation(rotation);
        t.SetLocalScale(scale);
        t.SetPosition(g.transform().position());
        gameObject().SetActive(true);
        // The hop runs in the home parent's frame, so it keeps up with a running body.
        engine::Vec3 end = position;
        if (part && t.parent())
            end = t.parent()->InverseTransformPoint(part->transform().position());
        const int number = boneNum;
        const std::string why(cause);
        engine::Ref<CharacterView> viewRef(view);
        engine::Tweens::LocalJump(t, end, settings.jumpPower, 1, settings.jumpTime)
            .OnComplete([this, number, why, viewRef] {
                if (CharacterView* v = viewRef.get()) v->ShowPart(number, why);
                ResetData();
            });
    }
}

void TemporaryBones::ResetData() {
    engine::Transform& t = transform();
    engine::Tweens::Kill(*this);
    engine::Tweens::Kill(t);
    flying_ = false;
    if (rb) {
        rb->SetVelocity(engine::Vec3(0.0f));
        rb->SetAngularVelocity(engine::Vec3(0.0f));
        rb->SetKinematic(true);
    }
    if (parent) t.SetParent(parent.get(), false);
    gameObject().SetActive(false);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    t.SetLocalScale(scale);
}

void TemporaryBones::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Plateform") && rb) {
        rb->SetVelocity(engine::Vec3(0.0f));
    }
}
