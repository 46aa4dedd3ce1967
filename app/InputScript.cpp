/*
 * Turns a JSON pointer script into two frame-ordered lists, and plays the list of named-object
 * events and clicks while the game runs. ParseInputScript hands plain events to the engine's
 * parser and turns the rest into TargetedEvents. TargetedInputBackend counts its successful polls
 * as frames, lets the wrapped backend go first, and looks names up through ResolveTarget only when
 * an event is due. Faults in the script are thrown as std::runtime_error; a name that cannot be
 * resolved during play is kept in error_ and ends the polling.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/BoundedFile.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {

// The same bound as the engine's own scripts: a bigger file is a mistake, not a script.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

long EventFrame(const nlohmann::json& item, const std::string& where) {
    // The key is tested first because operator[] on a const object must not be given a missing
    // key.
    const nlohmann::json* frame = item.contains("frame") ? &item["frame"] : nullptr;
    // The JSON parser stores non-negative whole numbers as unsigned, so this branch takes them and
    // checks the range of long before the cast. 0, -3, 2.0 and a missing key all end at the throw.
    if (frame && frame->is_number_unsigned()) {
        const auto f = frame->get<unsigned long long>();
        if (f >= 1 && f <= static_cast<unsigned long long>(std::numeric_limits<long>::max()))
            return static_cast<long>(f);
    } else if (frame && frame->is_number_integer() && frame->get<long long>() >= 1) {
        return static_cast<long>(frame->get<long long>());
    }
    throw std::runtime_error(where + "\"frame\" must be a whole number from 1");
}

float Coordinate(const nlohmann::json& v, const std::string& where) {
    if (!v.is_number()) throw std::runtime_error(where + "\"x\" and \"y\" must be numbers");
    const double d = v.get<double>();
    // The negated <= also refuses NaN, which fails every comparison. The test must precede the
    // cast: 1e39 fits a double but lies past the largest float, about 3.4e38.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw std::runtime_error(where + "\"x\" and \"y\" are too large");
    return static_cast<float>(d);
}

// A missing or non-string action gives an empty string. It matches no action name, so a targeted
// event with such an action is refused below.
std::string Action(const nlohmann::json& item) {
    const nlohmann::json* a = item.contains("action") ? &item["action"] : nullptr;
    return a && a->is_string() ? a->get<std::string>() : std::string();
}

}  // namespace

// Accepts either a bare list of events or an object holding that list under "events".
InputScript ParseInputScript(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The JSON library's exceptions do not derive from std::runtime_error, so they are
        // converted here; otherwise LoadInputScript's catch would miss them and the path would not
        // be added.
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    nlohmann::json* list = &doc;
    if (doc.is_object()) {
        if (!doc.contains("events")) throw std::runtime_error("missing \"events\" list");
        list = &doc["events"];
    }
    if (!list->is_array()) throw std::runtime_error("\"events\" must be a list");

    // Targeted events and clicks are ours; each other event goes through the engine's parser,
    // so its checks and messages stay the same (numbered among all events).
    InputScript script;
    int n = 0;
    for (const auto& item : *list) {
        ++n;
        const std::string where = "event " + std::to_string(n) + ": ";
        const bool targeted = item.is_object() && item.contains("target");
        const bool click = item.is_object() && Action(item) == "click";
        if (!targeted && !click) {
            try {
                // The engine's parser expects a list, so the event travels alone in one and is
                // reported as "event 1: " whatever its real place.
                auto one = engine::ParsePointerScript(nlohmann::json::array({item}).dump());
                script.pointer.insert(script.pointer.end(), one.begin(), one.end());
            } catch (const std::runtime_error& e) {
                std::string why = e.what();
                // Swaps the parser's number for the real one: for the third entry, "event 1: bad"
                // loses its 9-character prefix and becomes "event 3: bad".
                if (why.rfind("event 1: ", 0) == 0) why.erase(0, 9);
                throw std::runtime_error(where + why);
            }
            continue;
        }
        TargetedEvent e;
        e.frame = EventFrame(item, where);
        const std::string action = Action(item);
        if (action == "click") {
            e.action = TargetedEvent::Action::Click;
        } else if (action == "press") {
            e.action = TargetedEvent::Action::Press;
        } else if (action == "move") {
            e.action = TargetedEvent::Action::Move;
        } else if (action == "release") {
            e.action = TargetedEvent::Action::Release;
        } else {
            throw std::runtime_error(where + "\"action\" must be click, press, move or release");
        }
        if (targeted) {
            if (!item["target"].is_string() || item["target"].get<std::string>().empty())
                throw std::runtime_error(where + "\"target\" must be an object name");
            if (item.contains("x") || item.contains("y"))
                throw std::runtime_error(where + "give a \"target\" or \"x\" and \"y\", not both");
            e.target = item["target"].get<std::string>();
        } else {
            // Without a target only a click gets this far, since other plain actions went to the
            // engine's parser above.
            if (!item.contains("x") || !item.contains("y"))
                throw std::runtime_error(where + "a click needs a \"target\" or \"x\" and \"y\"");
            e.position = engine::Vec2(Coordinate(item["x"], where), Coordinate(item["y"], where));
        }
        script.targeted.push_back(std::move(e));
    }
    // Events may be written in any frame order. The stable sort keeps file order within a frame,
    // so a press written before a release stays before it.
    std::stable_sort(script.pointer.begin(), script.pointer.end(),
                     [](const engine::PointerEvent& a, const engine::PointerEvent& b) {
                         return a.frame < b.frame;
                     });
    // PollEvents walks this list with one index and stops at the first event that is not yet due,
    // so an unsorted list would delay events.
    std::stable_sort(
        script.targeted.begin(), script.targeted.end(),
        [](const TargetedEvent& a, const TargetedEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript LoadInputScript(const std::string& path) {
    std::string text;
    try {
        text = engine::ReadBoundedFile(path, kMaxScriptBytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("input file: ") + e.what());
    }
    // Parsing has its own try block so that faults in the content carry the path, as in "input
    // file a.json: event 3: ...".
    try {
        return ParseInputScript(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("input file " + path + ": " + e.what());
    }
}

namespace {

// Each test must pass for an object to be a target. The size test wants at least one pixel both
// ways, so a 200 by 0.5 rectangle counts as hidden.
bool Shown(const engine::GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return false;
    const auto* rect = go.GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    const engine::ui::Canvas* root = rect->rootCanvas();
    if (!root || !root->isActiveAndEnabled()) return false;
    if (engine::ui::GroupStateOf(go).alpha <= 0.0f) return false;
    const engine::ui::Rect r = rect->screenRect();
    return r.width >= 1.0f && r.height >= 1.0f;
}

}  // namespace

// A hidden object does not end the search, because a later one of the same name may be shown.
// `exists` only chooses between the two error texts, and `error` is left untouched on success.
std::optional<engine::Vec2> ResolveTarget(const std::string& name, std::string& error) {
    bool exists = false;
    for (const engine::GameObject* go : engine::World::Current().AllObjects()) {
        if (go->name != name || go->destroyed()) continue;
        exists = true;
        // Shown has already found the RectTransform, so the pointer is not null here.
        if (Shown(*go)) return go->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    }
    error = (exists ? "hidden target \"" : "unknown target \"") + name + "\"";
    return std::nullopt;
}

// Takes over the inner backend. The events must already be in frame order, as ParseInputScript
// leaves them.
TargetedInputBackend::TargetedInputBackend(std::unique_ptr<engine::Backend> inner,
                                           std::vector<TargetedEvent> events)
    : inner_(std::move(inner)), events_(std::move(events)) {}

bool TargetedInputBackend::Init(const engine::BackendSettings& settings) {
    return inner_->Init(settings);
}

bool TargetedInputBackend::PollEvents() {
    // The inner backend's events come first, so a targeted event in the same frame has the last
    // word on the pointer. When the inner backend stops, the frame is not counted.
    if (!inner_->PollEvents()) return false;
    // The first successful poll is frame 1, matching the lowest frame EventFrame accepts.
    ++frame_;
    // Applies every event due by now, so several events on one frame all act within the same poll,
    // in list order.
    while (next_ < events_.size() && events_[next_].frame <= frame_) {
        const TargetedEvent& e = events_[next_++];
        std::optional<engine::Vec2> at = e.position;
        if (!at) {
            std::string why;
            // The name is resolved at this moment because objects can appear, move or hide during
            // play. An earlier event of the same frame has already acted.
            at = ResolveTarget(e.target, why);
            if (!at) {
                error_ = "frame " + std::to_string(e.frame) + ": " + why;
                // Returning false ends the polling; after the loop, Run finds error() non-empty
                // and exits with 2.
                return false;
            }
        }
        // The position is set before the switch so that a press or release happens at the target;
        // for Move this is the whole effect.
        engine::Input::SetPointer(*at);
        switch (e.action) {
            case TargetedEvent::Action::Click:
                engine::Input::Press();
                engine::Input::Release();
                break;
            case TargetedEvent::Action::Press:
                engine::Input::Press();
                break;
            case TargetedEvent::Action::Release:
                engine::Input::Release();
                break;
            case TargetedEvent::Action::Move:
                break;
        }
    }
    return true;
}
