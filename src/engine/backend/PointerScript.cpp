#include "engine/backend/PointerScript.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/input/Input.h"

namespace engine {

std::vector<PointerEvent> ParsePointerScript(const std::string& text) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(std::string("not valid JSON: ") + e.what());
    }
    const nlohmann::json* list = &doc;
    if (doc.is_object()) {
        if (!doc.contains("events")) throw std::runtime_error("missing \"events\" list");
        list = &doc["events"];
    }
    if (!list->is_array()) throw std::runtime_error("\"events\" must be a list");
    std::vector<PointerEvent> out;
    int n = 0;
    for (const auto& item : *list) {
        ++n;
        const std::string where = "event " + std::to_string(n) + ": ";
        if (!item.is_object()) throw std::runtime_error(where + "must be an object");
        PointerEvent e;
        if (!item.contains("frame") || !item["frame"].is_number_integer() ||
            item["frame"].get<long>() < 1)
            throw std::runtime_error(where + "\"frame\" must be a whole number from 1");
        e.frame = item["frame"].get<long>();
        const std::string action = item.value("action", std::string());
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
            if (!item["x"].is_number() || !item["y"].is_number())
                throw std::runtime_error(where + "\"x\" and \"y\" must be numbers");
            e.position = Vec2(item["x"].get<float>(), item["y"].get<float>());
        } else if (e.action == PointerEvent::Action::Move) {
            throw std::runtime_error(where + "a move needs \"x\" and \"y\"");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](const PointerEvent& a, const PointerEvent& b) {
        return a.frame < b.frame;
    });
    return out;
}

std::vector<PointerEvent> LoadPointerScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read input file " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return ParsePointerScript(ss.str());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("input file " + path + ": " + e.what());
    }
}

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
