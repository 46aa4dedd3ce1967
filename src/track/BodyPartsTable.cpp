/*
 * Turns the body-part JSON into a checked BodyPartsTable and answers lookups by joint or shape
 * name. FromJson reads in dependency order: palette, joints, then parts, because colours name
 * palette entries and parts name joints. Parts may copy an earlier part as its mirror image, while
 * their covers wait in a side list until every part is known. The helpers at the top read one
 * value each and report a fault through the shared Context, so a table is returned only if every
 * check passes. Game keeps one parsed table for all callers.
 */
#include "track/BodyPartsTable.h"

#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "core/DataFile.h"
#include "core/EnumManager.h"
#include "engine/resource/Resources.h"

namespace {

using nlohmann::json;

// Carries the file name through the readers so that each message begins with it.
struct Context {
    std::string file;
    // Being noreturn, it lets a caller such as ReadPrimitive end on a failure without returning a
    // value. Code after a Fail call may rely on the check having held.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw std::runtime_error(file + ": " + where + ": " + what);
    }
};

// Demands exactly three numbers, and integers count as numbers. The range is tested as a double
// before the conversion, so 1e39 is refused, being above the largest float of about 3.4e38.
engine::Vec3 ReadVec3(const json& v, const Context& cx, const std::string& where,
                      const char* field) {
    constexpr double kMax = std::numeric_limits<float>::max();
    const auto number = [](const json& n) {
        return n.is_number() && std::abs(n.get<double>()) <= kMax;  // a float must hold it
    };
    if (!v.is_array() || v.size() != 3 || !number(v[0]) || !number(v[1]) || !number(v[2]))
        cx.Fail(where, std::string(field) + " must be three numbers");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The fallback applies only when the field is absent. A field that is present but malformed, null
// included, still fails.
engine::Vec3 OptVec3(const json& e, const char* field, engine::Vec3 fallback, const Context& cx,
                     const std::string& where) {
    return e.contains(field) ? ReadVec3(e.at(field), cx, where, field) : fallback;
}

// "#rrggbb" or a palette name.
engine::Color ReadColour(const json& v, const std::map<std::string, engine::Color>& palette,
                         const Context& cx, const std::string& where) {
    if (!v.is_string()) cx.Fail(where, "colour must be a palette name or \"#rrggbb\"");
    const auto s = v.get<std::string>();
    if (s.size() == 7 && s[0] == '#') {
        std::size_t used = 0;
        unsigned long rgb = 0;
        try {
            // The second argument receives how many characters were consumed. "#12zz34" stops
            // after 2, so it is not taken as a hex colour and goes on to the palette lookup, where
            // it fails unless a palette entry has that very name.
            rgb = std::stoul(s.substr(1), &used, 16);
        } catch (const std::exception&) {
            // Text with no leading hex digit makes stoul throw; a count of zero sends it to the
            // palette lookup too.
            used = 0;
        }
        if (used == 6) return engine::Color::Hex(static_cast<unsigned>(rgb));
    }
    auto it = palette.find(s);
    if (it == palette.end()) cx.Fail(where, "unknown colour \"" + s + "\"");
    return it->second;
}

BodyPrimitive ReadPrimitive(const json& v, const Context& cx, const std::string& where) {
    static const std::map<std::string, BodyPrimitive> kNames = {
        {"box", BodyPrimitive::Box},
        {"sphere", BodyPrimitive::Sphere},
        {"capsule", BodyPrimitive::Capsule},
        {"cylinder", BodyPrimitive::Cylinder}};
    // A value of another type skips the lookup and ends in the same message as an unknown name.
    if (v.is_string()) {
        auto it = kNames.find(v.get<std::string>());
        if (it != kNames.end()) return it->second;
    }
    cx.Fail(where, "mesh must be box, sphere, capsule or cylinder");
}

// An absent field gives an empty string, so callers that require the text must test for empty
// themselves, as the joint name check does.
std::string OptString(const json& e, const char* field, const Context& cx,
                      const std::string& where) {
    if (!e.contains(field)) return {};
    if (!e.at(field).is_string()) cx.Fail(where, std::string(field) + " must be a text");
    return e.at(field).get<std::string>();
}

bool OptBool(const json& e, const char* field, bool fallback, const Context& cx,
             const std::string& where) {
    if (!e.contains(field)) return fallback;
    if (!e.at(field).is_boolean()) cx.Fail(where, std::string(field) + " must be true or false");
    return e.at(field).get<bool>();
}

// Left and right swap in names: "_r" <-> "_l" at the end, "_r." / "_l." before a suffix.
std::string SwapSide(const std::string& name) {
    auto swapAt = [](std::string s, std::size_t i) {
        s[i + 1] = s[i + 1] == 'r' ? 'l' : 'r';
        return s;
    };
    // Only a name's last two characters are looked at: "arm_r" becomes "arm_l", and a name without
    // a side, such as "spine", comes back as it was.
    if (name.size() >= 2) {
        const std::size_t i = name.size() - 2;
        if (name[i] == '_' && (name[i + 1] == 'r' || name[i + 1] == 'l')) return swapAt(name, i);
    }
    return name;
}

// Reflects a shape across the x = 0 plane of its joint's frame. That negates x of the position,
// and the y and z angles but not the x angle: position (0.2, 1, 0) with rotation (10, 20, 30)
// becomes (-0.2, 1, 0) with (10, -20, -30). Size, primitive and colour are copied.
BodyShape Mirrored(const BodyShape& s) {
    BodyShape m = s;
    m.name = SwapSide(s.name);
    m.joint = SwapSide(s.joint);
    m.position.x = -s.position.x;
    m.rotation.y = -s.rotation.y;
    m.rotation.z = -s.rotation.z;
    return m;
}

// A whole non-negative number, or -1.
int ParseIndex(const std::string& text) {
    // Four digits at most keep the value at 9999 or less, so the sum below can't overflow an int.
    if (text.empty() || text.size() > 4) return -1;
    int v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        // "12" goes 1, then 1 * 10 + 2 = 12. Signs and spaces were refused above.
        v = v * 10 + (ch - '0');
    }
    return v;
}

// The number indexes the name list, so it must be a valid part number.
std::string PartLabel(int number) {
    return "part " + std::to_string(number) + " (" +
           std::string(EnumManager::NameOf(EnumManager::kGateBonesNames, number)) + ")";
}

}  // namespace

// The result points into the shapes vector, so it is good only until that vector changes. Null
// means no such shape, which FromJson uses to catch both repeated names and covers of unknown
// shapes.
const BodyShape* BodyPartDef::FindShape(std::string_view shapeName) const {
    for (const BodyShape& s : shapes) {
        if (s.name == shapeName) return &s;
    }
    return nullptr;
}

int BodyPartsTable::JointIndex(std::string_view name) const {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        if (joints[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Walks from the joint up to the root, adding each offset. A joint at (0, 0.3, 0) under a root at
// (0, 1, 0) gives (0, 1.3, 0). An unknown name gives zero. The walk ends because the loader
// accepts only parents listed earlier, which rules out cycles, and because a root's empty parent
// matches no joint.
engine::Vec3 BodyPartsTable::JointRestPosition(std::string_view name) const {
    engine::Vec3 p{0.0f};
    for (int i = JointIndex(name); i >= 0;) {
        p += joints[static_cast<std::size_t>(i)].position;
        i = JointIndex(joints[static_cast<std::size_t>(i)].parent);
    }
    return p;
}

BodyPartsTable BodyPartsTable::FromJson(std::string_view text, std::string_view fileName) {
    const Context cx{std::string(fileName)};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Turns the parser's own exception into the runtime_error form used for the other faults.
        cx.Fail("document", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) cx.Fail("document", "must be an object");

    // Palette.
    std::map<std::string, engine::Color> palette;
    if (doc.contains("palette")) {
        if (!doc["palette"].is_object()) cx.Fail("palette", "must be an object of colours");
        for (const auto& [key, value] : doc["palette"].items()) {
            // The empty palette passed here means an entry must be "#rrggbb"; one entry can't
            // refer to another.
            palette[key] = ReadColour(value, {}, cx, "palette entry \"" + key + "\"");
        }
    }

    BodyPartsTable table;
    // Joints.
    if (!doc.contains("joints") || !doc["joints"].is_array() || doc["joints"].empty())
        cx.Fail("joints", "a list of joints is required");
    for (const auto& j : doc["joints"]) {
        const std::string where = "joint " + std::to_string(table.joints.size());
        if (!j.is_object()) cx.Fail(where, "must be an object");
        FigureJoint fj;
        fj.name = OptString(j, "name", cx, where);
        if (fj.name.empty()) cx.Fail(where, "needs a name");
        const std::string named = "joint \"" + fj.name + "\"";
        if (table.JointIndex(fj.name) >= 0) cx.Fail(named, "is listed twice");
        fj.parent = OptString(j, "parent", cx, named);
        // Searching only the joints read so far enforces parents before children and also refuses
        // a joint that names itself as parent.
        if (!fj.parent.empty() && table.JointIndex(fj.parent) < 0)
            cx.Fail(named, "parent \"" + fj.parent + "\" must be listed before it");
        if (!j.contains("position")) cx.Fail(named, "needs a position");
        fj.position = ReadVec3(j["position"], cx, named, "position");
        table.joints.push_back(std::move(fj));
    }

    // Parts.
    if (!doc.contains("parts") || !doc["parts"].is_array())
        cx.Fail("parts", "a list of parts is required");
    const json& parts = doc["parts"];
    // The exact count makes the name lookup by index below valid, and lets the covers pass index
    // any part number under kBodyPartCount.
    if (parts.size() != static_cast<std::size_t>(EnumManager::kBodyPartCount))
        cx.Fail("parts", "must list exactly " + std::to_string(EnumManager::kBodyPartCount) +
                             " parts, found " + std::to_string(parts.size()));
    // One list per part, at the part's own index, holding part numbers and shape names not yet
    // checked.
    std::vector<std::vector<std::pair<int, std::string>>> pendingCovers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const json& e = parts[i];
        const int expected = static_cast<int>(i);
        std::string where = "part entry " + std::to_string(i);
        if (!e.is_object()) cx.Fail(where, "must be an object");
        // Number and name are both checked against the position in the list, so an entry that was
        // moved or left out is reported instead of shifting later parts.
        if (!e.contains("number") || !e["number"].is_number_integer() ||
            e["number"].get<int>() != expected)
            cx.Fail(where,
                    "number must be " + std::to_string(expected) + " (entries are in part order)");
        where = PartLabel(expected);
        BodyPartDef def;
        def.number = expected;
        def.name = OptString(e, "name", cx, where);
        const std::string_view enumName = EnumManager::kGateBonesNames[i];
        if (def.name != enumName)
            cx.Fail(where,
                    "name must be \"" + std::string(enumName) + "\", found \"" + def.name + "\"");

        const BodyPartDef* mirror = nullptr;
        if (e.contains("mirrorOf")) {
            if (!e["mirrorOf"].is_number_integer()) cx.Fail(where, "mirrorOf must be a number");
            const int m = e["mirrorOf"].get<int>();
            // Only a lower number is accepted, because the mirrored part must already be complete.
            // A part can itself mirror a mirrored part.
            if (m < 0 || m >= expected) cx.Fail(where, "mirrorOf must name an earlier part");
            // This points into table.parts, which may move when it grows. It is therefore taken
            // afresh for each entry and last used before the push_back at the end of the loop.
            mirror = &table.parts[static_cast<std::size_t>(m)];
        }

        // From here on a field given in the entry wins, then the mirrored part's value, then a
        // default or a failure. An empty group or joint fails the check that follows it.
        def.group = e.contains("group") ? OptString(e, "group", cx, where)
                                        : (mirror ? mirror->group : std::string());
        static const std::set<std::string> kGroups = {"bone", "organ",    "muscle", "skin",
                                                      "hair", "clothing", "armour"};
        if (!kGroups.count(def.group)) cx.Fail(where, "group \"" + def.group + "\" is unknown");
        // Only an inherited joint has its side swapped; one written in the entry is used as given.
        def.joint = e.contains("joint") ? OptString(e, "joint", cx, where)
                                        : (mirror ? SwapSide(mirror->joint) : std::string());
        if (table.JointIndex(def.joint) < 0)
            cx.Fail(where, "joint \"" + def.joint + "\" is not a joint of the figure");
        if (e.contains("colour"))
            def.color = ReadColour(e["colour"], palette, cx, where);
        else if (mirror)
            def.color = mirror->color;
        else
            cx.Fail(where, "needs a colour");
        def.isSkin = OptBool(e, "isSkin", mirror ? mirror->isSkin : false, cx, where);
        def.isShorts = OptBool(e, "isShorts", mirror ? mirror->isShorts : false, cx, where);

        // Shapes: the entry's own, or the mirrored part's.
        if (e.contains("shapes")) {
            if (!e["shapes"].is_array() || e["shapes"].empty())
                cx.Fail(where, "shapes must be a non-empty list");
            for (std::size_t k = 0; k < e["shapes"].size(); ++k) {
                const json& s = e["shapes"][k];
                const std::string sw = where + ": shape " + std::to_string(k);
                if (!s.is_object()) cx.Fail(sw, "must be an object");
                BodyShape shape;
                shape.name = OptString(s, "name", cx, sw);
                // An unnamed third shape becomes "s2". The duplicate check runs after this, so it
                // also catches an earlier shape that was explicitly named "s2".
                if (shape.name.empty()) shape.name = "s" + std::to_string(k);
                if (def.FindShape(shape.name))
                    cx.Fail(sw, "name \"" + shape.name + "\" is used twice");
                // A missing mesh arrives as null, which ReadPrimitive refuses, so there is no
                // default shape.
                shape.primitive = ReadPrimitive(s.value("mesh", json()), cx, sw);
                shape.joint = s.contains("joint") ? OptString(s, "joint", cx, sw) : def.joint;
                if (table.JointIndex(shape.joint) < 0)
                    cx.Fail(sw, "joint \"" + shape.joint + "\" is not a joint of the figure");
                shape.position = OptVec3(s, "position", engine::Vec3(0.0f), cx, sw);
                if (!s.contains("size")) cx.Fail(sw, "needs a size");
                shape.size = ReadVec3(s["size"], cx, sw, "size");
                // Tested after conversion to float, so a positive number too small for a float,
                // which becomes 0, is refused as well.
                if (!(shape.size.x > 0.0f && shape.size.y > 0.0f && shape.size.z > 0.0f))
                    cx.Fail(sw, "size must be positive");
                shape.rotation = OptVec3(s, "rotation", engine::Vec3(0.0f), cx, sw);
                shape.color =
                    s.contains("colour") ? ReadColour(s["colour"], palette, cx, sw) : def.color;
                def.shapes.push_back(std::move(shape));
            }
        } else if (mirror) {
            for (const BodyShape& s : mirror->shapes) {
                BodyShape m = Mirrored(s);
                // A shape in the mirrored part's own colour follows the new part's colour, while a
                // differing one is kept. If the mirrored part is red with one white shape and this
                // part is blue, the copy is blue with one white shape. Only values are compared,
                // so a shape explicitly given the part's colour is changed too.
                if (m.color == mirror->color) m.color = def.color;
                def.shapes.push_back(std::move(m));
            }
        } else {
            cx.Fail(where, "needs shapes (or mirrorOf)");
        }

        // Covered meshes: "<part>.<shape>", "<part>.*" or "<first>-<last>.*"; resolved once
        // every part is read.
        std::vector<std::pair<int, std::string>> covers;
        if (e.contains("covers")) {
            if (!e["covers"].is_array()) cx.Fail(where, "covers must be a list");
            for (const auto& c : e["covers"]) {
                const std::string s = c.is_string() ? c.get<std::string>() : std::string();
                const auto dot = s.find('.');
                // Text without a dot, or an entry that is not a string, leaves the range empty,
                // which ParseIndex turns into -1 and the check below refuses.
                const std::string range = s.substr(0, dot == std::string::npos ? 0 : dot);
                const std::string shape = dot == std::string::npos ? "" : s.substr(dot + 1);
                const auto dash = range.find('-');
                int first = ParseIndex(range.substr(0, dash));
                // "3-5.*" gives first 3 and last 5, and so three entries; "12.*" has no dash and
                // gives 12 for both.
                int last = dash == std::string::npos ? first : ParseIndex(range.substr(dash + 1));
                // A named shape is allowed for a single part only, so "3-5.arm" is refused, as is
                // a backward range such as "5-3.*".
                if (first < 0 || last < first || shape.empty() || (first != last && shape != "*"))
                    cx.Fail(where,
                            "covers entries are \"<part>.<shape>\", \"<part>.*\" or "
                            "\"<first>-<last>.*\", found \"" +
                                s + "\"");
                for (int part = first; part <= last; ++part) covers.emplace_back(part, shape);
            }
        } else if (mirror) {
            // The part numbers are inherited as they are; only the side in the shape name is
            // swapped. Giving "covers" in the entry, even an empty list, replaces the inherited
            // ones.
            for (const auto& [part, shape] :
                 pendingCovers[static_cast<std::size_t>(mirror->number)])
                covers.emplace_back(part, SwapSide(shape));
        }
        pendingCovers.push_back(std::move(covers));

        // Gate placement.
        const json gate = e.contains("gate") ? e["gate"] : json::object();
        if (!gate.is_object()) cx.Fail(where, "gate must be an object");
        def.gateScale = OptVec3(gate, "scale", mirror ? mirror->gateScale : engine::Vec3(1.0f), cx,
                                where + ": gate");
        def.gatePosition =
            OptVec3(gate, "position", mirror ? mirror->gatePosition : engine::Vec3(0.0f), cx,
                    where + ": gate");
        def.gateRotation =
            OptVec3(gate, "rotation", mirror ? mirror->gateRotation : engine::Vec3(0.0f), cx,
                    where + ": gate");
        table.parts.push_back(std::move(def));
    }

    // This second pass lets a part cover one listed after it, because every part now has its final
    // shapes.
    for (std::size_t i = 0; i < table.parts.size(); ++i) {
        BodyPartDef& def = table.parts[i];
        for (const auto& [part, shape] : pendingCovers[i]) {
            const std::string where = PartLabel(def.number);
            // With "38-42.*" on part 40, the entry for 40 is skipped and the other four are kept.
            // Naming one of the part's own shapes, or a number past the last part, is a failure.
            if (part >= EnumManager::kBodyPartCount || part == def.number) {
                if (shape == "*" && part == def.number) continue;  // a range over itself
                cx.Fail(where, "covers must name another part, found " + std::to_string(part));
            }
            const BodyPartDef& other = table.parts[static_cast<std::size_t>(part)];
            if (shape == "*") {
                // The star is expanded to names here, so later readers of covers never meet a "*".
                for (const BodyShape& s : other.shapes) def.covers.push_back({part, s.name});
            } else if (other.FindShape(shape)) {
                def.covers.push_back({part, shape});
            } else {
                cx.Fail(where, "covers \"" + std::to_string(part) + "." + shape +
                                   "\": that part has no such shape");
            }
        }
    }
    return table;
}

const BodyPartsTable& BodyPartsTable::Game() {
    // The static is built on the first call. If loading throws, it stays unbuilt and the next call
    // tries again.
    static const BodyPartsTable table = DataFile::LoadAndParse(
        "body_parts", [](std::string_view t) { return FromJson(t, "body_parts.json"); });
    return table;
}
