/*
 * Turns a JSON pointer script, from text or a file, into a list of events and replays it into
 * Input frame by frame. Parsing stops at the first bad event by throwing std::runtime_error, and
 * sorts the finished list by frame. The player depends on that order: it walks the list once with
 * a cursor and stops at the first event of a later frame. Loading wraps parsing, so a message
 * gains the file path on its way out.
 */
#include "engine/backend/PointerScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/base/BoundedFile.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// A script is a few thousand events at most; a bigger file is a mistake, not a script.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

// The JSON parser stores a whole number without a minus sign as unsigned, so a written 10 takes
// the first branch. 0, 10.0, "10", a missing value and a number beyond long all end at the throw.
long EventFrame(const nlohmann::json& item, const std::string& where) {
    const nlohmann::json* frame = item.contains("frame") ? &item["frame"] : nullptr;
    if (frame != nullptr && frame->is_number_unsigned()) {
        const auto f = frame->get<unsigned long long>();
        if (f >= 1 && f <= static_cast<unsigned long long>(std::numeric_limits<long>::max())) {
            return static_cast<long>(f);
        }
    } else if (frame != nullptr && frame->is_number_integer() && frame->get<long long>() >= 1) {
        return static_cast<long>(frame->get<long long>());
    }
    throw std::runtime_error(where + "\"frame\" must be a whole number from 1");
}

float Coordinate(const nlohmann::json& v, const std::string& where) {
    if (!v.is_number()) throw std::runtime_error(where + "\"x\" and \"y\" must be numbers");
    const double d = v.get<double>();
    // Negating the <= makes a NaN fail as well. The limit keeps the narrowing to float in range:
    // 1e39 is refused here.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw std::runtime_error(where + "\"x\" and \"y\" are too large");
    }
    return static_cast<float>(d);
}

std::vector<PointerEvent> ParseEvents(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    // Points into doc in either form of the script, so doc has to outlive the loop.
    const nlohmann::json* list = &doc;
    if (doc.is_object()) {
        if (!doc.contains("events")) throw std::runtime_error("missing \"events\" list");
        list = &doc["events"];
    }
    if (!list->is_array()) throw std::runtime_error("\"events\" must be a list");
    std::vector<PointerEvent> out;
    int n = 0;
    for (const auto& item : *list) {
        // Counted from 1 in the order written, before sorting, so a message leads to the right
        // entry.
        ++n;
        const std::string where = "event " + std::to_string(n) + ": ";
        if (!item.is_object()) throw std::runtime_error(where + "must be an object");
        PointerEvent e;
        e.frame = EventFrame(item, where);
        const nlohmann::json* actionValue = item.contains("action") ? &item["action"] : nullptr;
        const std::string action = actionValue != nullptr && actionValue->is_string()
                                       ? actionValue->get<std::string>()
                                       : std::string();
        if (action == "press") {
            e.action = PointerEvent::Action::Press;
        } else if (action == "move") {
            e.action = PointerEvent::Action::Move;
        } else if (action == "release") {
            e.action = PointerEvent::Action::Release;
        } else {
            throw std::runtime_error(where + "\"action\" must be press, move or release");
        }
        const bool hasX = item.contains("x"), hasY = item.contains("y");
        if (hasX != hasY) throw std::runtime_error(where + "give both \"x\" and \"y\"");
        if (hasX) {
            // A press or release without coordinates leaves position empty and acts where the
            // pointer already is.
            e.position = Vec2(Coordinate(item["x"], where), Coordinate(item["y"], where));
        } else if (e.action == PointerEvent::Action::Move) {
            throw std::runtime_error(where + "a move needs \"x\" and \"y\"");
        }
        out.push_back(e);
    }
    // Stable, so a press and a release in the same frame keep their written order.
    std::stable_sort(out.begin(), out.end(), [](const PointerEvent& a, const PointerEvent& b) {
        return a.frame < b.frame;
    });
    return out;
}

}  // namespace

// The checks' own std::runtime_error passes through untouched, because the library's exceptions do
// not derive from it.
std::vector<PointerEvent> ParsePointerScript(const std::string& text) {
    try {
        return ParseEvents(text);
    } catch (const nlohmann::json::exception& e) {
        // A value of a kind the checks above did not expect.
        throw std::runtime_error(std::string("not a pointer script: ") + e.what());
    }
}

std::vector<PointerEvent> LoadPointerScript(const std::string& path) {
    std::string text;
    try {
        text = ReadBoundedFile(path, kMaxScriptBytes);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("input file: ") + e.what());
    }
    try {
        return ParsePointerScript(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("input file " + path + ": " + e.what());
    }
}

// Comparing with <= also plays events of frames that were skipped. The position is set before the
// action, so a press lands at its own coordinates.
void PointerScriptPlayer::Apply(long frame) {
    while (next_ < script_.size() && script_[next_].frame <= frame) {
        const PointerEvent& e = script_[next_++];
        if (e.position) Input::SetPointer(*e.position);
        switch (e.action) {
            case PointerEvent::Action::Press:
                Input::Press();
                break;
            case PointerEvent::Action::Release:
                Input::Release();
                break;
            case PointerEvent::Action::Move:
                break;
        }
    }
}

}  // namespace engine
