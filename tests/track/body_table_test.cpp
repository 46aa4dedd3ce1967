// The body-part table and the tables built from it: the gate-model lookups by part number and
// by model name, the display names, and the part-number mapping.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/GameContent.h"
#include "core/EnumManager.h"
#include "engine/resource/Resources.h"
#include "track/BodyPartsTable.h"
#include "track/BoneToNumMapping.h"
#include "track/GateBonesManager.h"

namespace {

// Checks the body-part data from its JSON document through to the lookups derived from it. GameDoc
// registers the resources before loading the document, and its result is the sound base that the
// broken-table test copies and spoils. The other tests start from the loaded table, from a manager
// filled by hand, or from the static mapping. They rely on one rule: a part's number, its place in
// the table and its enumeration value are the same, from 0 to 80.
nlohmann::json GameDoc() {
    content::RegisterResources();
    return nlohmann::json::parse(engine::Resources::LoadText("body_parts"));
}

TEST(BodyPartsTable, TheGameTableHasEveryPartWithItsEnumerationName) {
    content::RegisterResources();
    const BodyPartsTable& t = BodyPartsTable::Game();
    // Stops the test on a wrong count, because fixed entries up to 47 are indexed without a bounds
    // check further down.
    ASSERT_EQ(t.parts.size(), 81u);
    int skins = 0;
    for (const BodyPartDef& p : t.parts) {
        EXPECT_EQ(p.name, EnumManager::kGateBonesNames[static_cast<std::size_t>(p.number)]);
        EXPECT_FALSE(p.shapes.empty()) << p.name;
        // The flag adds 0 or 1, so the count together with the check on entry 38 proves that 38 is
        // the only skin.
        skins += p.isSkin;
    }
    EXPECT_EQ(skins, 1);
    EXPECT_TRUE(t.parts[38].isSkin);
    EXPECT_TRUE(t.parts[41].isShorts);
    // A mirrored part hangs from the other side's joints, at the mirrored place.
    const BodyPartDef& right = t.parts[0];
    const BodyPartDef& left = t.parts[1];
    EXPECT_EQ(left.joint, "thigh_l");
    // The sizes must agree before shapes are compared index by index. Only x changes sign between
    // the two sides.
    ASSERT_EQ(left.shapes.size(), right.shapes.size());
    EXPECT_EQ(left.shapes[2].joint, "knee_l");
    EXPECT_FLOAT_EQ(left.shapes[4].position.x, -right.shapes[4].position.x);
    // Mirrored covers name the other side's mesh.
    ASSERT_EQ(t.parts[47].covers.size(), 1u);
    EXPECT_EQ(t.parts[47].covers[0].shape, "hand_r");
    // The figure stands about 7 units tall with its feet at 0.
    EXPECT_NEAR(t.JointRestPosition("head").y, 6.35f, 0.01f);
}

// Each broken table names the file and the entry at fault.
TEST(BodyPartsTable, ABrokenTableNamesTheFileAndTheEntry) {
    // A null spoil stands for text that is not JSON at all. The message is matched as a part of
    // the exception text, so a row may leave out the file name in front.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        std::string message;
    };
    // Each row breaks one rule of an otherwise good table. Erasing entry 80 of 81 leaves the 80
    // that the message reports, and erasing joint 0 takes away "hips", so "spine" has no parent
    // listed before it.
    const std::vector<Case> cases = {
        {"not JSON", nullptr, "body_parts.json: document: not valid JSON"},
        {"a part missing", [](nlohmann::json& d) { d["parts"].erase(80); },
         "body_parts.json: parts: must list exactly 81 parts, found 80"},
        {"numbers out of order", [](nlohmann::json& d) { d["parts"][3]["number"] = 4; },
         "body_parts.json: part entry 3: number must be 3"},
        {"a wrong name", [](nlohmann::json& d) { d["parts"][7]["name"] = "ARM_BONE_RIGHT"; },
         "part 7 (ARM_BONE_RIGHT_08): name must be \"ARM_BONE_RIGHT_08\""},
        {"an unknown joint",
         [](nlohmann::json& d) { d["parts"][9]["shapes"][1]["joint"] = "elbow_x"; },
         "part 9 (FOREARM_BONE_RIGHT_10): shape 1: joint \"elbow_x\" is not a joint"},
        {"an unknown colour", [](nlohmann::json& d) { d["parts"][18]["colour"] = "mauve"; },
         "part 18 (HEART_19): unknown colour \"mauve\""},
        {"a flat shape",
         [](nlohmann::json& d) {
             // One zero is enough: the height of 0 makes the shape flat although the other two
             // sides are positive.
             d["parts"][18]["shapes"][0]["size"] = {1, 0, 1};
         },
         "part 18 (HEART_19): shape 0: size must be positive"},
        {"an unknown mesh", [](nlohmann::json& d) { d["parts"][18]["shapes"][0]["mesh"] = "cone"; },
         "part 18 (HEART_19): shape 0: mesh must be box"},
        {"a cover of a missing shape",
         [](nlohmann::json& d) { d["parts"][40]["covers"] = {"38.belly"}; },
         "part 40 (Tshirt_41): covers \"38.belly\": that part has no such shape"},
        {"a malformed cover", [](nlohmann::json& d) { d["parts"][40]["covers"] = {"38"}; },
         "part 40 (Tshirt_41): covers entries are"},
        {"a mirror of a later part", [](nlohmann::json& d) { d["parts"][1]["mirrorOf"] = 2; },
         "part 1 (FEMUR_BONE_LEFT_02): mirrorOf must name an earlier part"},
        {"a joint before its parent", [](nlohmann::json& d) { d["joints"].erase(0); },
         "joint \"spine\": parent \"hips\" must be listed before it"},
    };
    const nlohmann::json good = GameDoc();
    for (const Case& c : cases) {
        std::string text = "{ not json";
        if (c.spoil) {
            // A new copy for each row keeps one row's damage out of the next.
            nlohmann::json d = good;
            c.spoil(d);
            text = d.dump();
        }
        // Only std::runtime_error is caught. The JSON library's own exceptions do not derive from
        // it, so FromJson has to turn them into its own message, or the first row fails the test.
        try {
            BodyPartsTable::FromJson(text);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // The unspoilt document goes through the same dump and load, which shows that the rejections
    // come from the damage and not from the round trip.
    EXPECT_NO_THROW(BodyPartsTable::FromJson(good.dump()));
}

// Looks each part up by number and expects the same number back as index, as enumeration value and
// in the model name, so reordering the table breaks this test.
TEST(GateBonesManager, EntriesComeFromTheTableInPartOrder) {
    content::RegisterResources();
    const GateBonesManager m = GateBonesManager::FromTable(BodyPartsTable::Game());
    ASSERT_EQ(m.gateBonesDatas.size(), 81u);
    for (int n = 0; n < 81; ++n) {
        EXPECT_EQ(m.GetIndex(n), n);
        EXPECT_EQ(m.GetBone(n), "GateBone_" + std::to_string(n));
        EXPECT_EQ(static_cast<int>(m.gateBonesDatas[static_cast<std::size_t>(n)].gateBonesType), n);
    }
    EXPECT_EQ(m.gateBonesDatas[7].gateBoneName, "ARM_BONE_RIGHT");
    // Valid numbers run from 0 to 80. 81 is one past the end and -1 one before the start, and both
    // must throw instead of reading outside the list.
    EXPECT_THROW(m.GetBone(81), std::out_of_range);
    EXPECT_THROW(m.GetScaleOfBone(-1), std::out_of_range);
    EXPECT_GT(m.GetScaleOfBone(0).x, 0.0f);
}

TEST(GateBonesManager, DisplayNamesDropTheNumberField) {
    EXPECT_EQ(GateBonesManager::DisplayName("Healmet_80"), "Healmet");
    // Only the last underscore field is cut, so the "_02" that belongs to the name stays.
    EXPECT_EQ(GateBonesManager::DisplayName("R_Sholder_Arm_02_62"), "R_Sholder_Arm_02");
    EXPECT_EQ(GateBonesManager::DisplayName("FEMUR_BONE_RIGHT_01"), "FEMUR_BONE_RIGHT");
}

// With the models named like the parts, a "contained in" rule would take several parts for
// others ("ARM_BONE_RIGHT" lies inside "FOREARM_BONE_RIGHT"); the exact rule finds each.
TEST(GateBonesManager, ModelNamesAreMatchedExactlyAfterTheCloneSuffix) {
    GateBonesManager m;
    for (int n = 0; n < 81; ++n) {
        GateBonesManager::GateBonesData d;
        d.gateBonesType = static_cast<EnumManager::GateBones>(n);
        d.gateBoneId = n;
        // The models get display names here, not the "GateBone_<n>" names of the game table. The
        // exact lookup below can only succeed if the 81 names stay distinct without their numbers.
        d.bone = GateBonesManager::DisplayName(
            EnumManager::kGateBonesNames[static_cast<std::size_t>(n)]);
        m.gateBonesDatas.push_back(d);
    }
    int containsWrong = 0;
    for (int n = 0; n < 81; ++n) {
        const std::string clone = m.GetBone(n) + "(Clone)";
        EXPECT_EQ(m.GetIndexByName(clone), n) << clone;
        // The suffix may follow a space and may occur more than once; the lookup has to strip each
        // occurrence.
        EXPECT_EQ(m.GetIndexByName(m.GetBone(n) + " (Clone) (Clone)"), n);
        // Plays through the substring rule: the first entry whose name lies inside the clone's
        // name wins. For part 9, "FOREARM_BONE_RIGHT(Clone)", entry 7 "ARM_BONE_RIGHT" comes first
        // and is counted as wrong.
        for (const auto& d : m.gateBonesDatas) {
            if (clone.find(d.bone) != std::string::npos) {
                containsWrong += d.gateBoneId != n;
                break;
            }
        }
    }
    EXPECT_EQ(containsWrong, 6) << "the substring rule's faults this guards against";
    // The beginning of a name is no match. FindIndexByName reports a miss as an empty optional,
    // while GetIndexByName throws.
    EXPECT_FALSE(m.FindIndexByName("FOREARM_BONE").has_value());
    EXPECT_THROW(m.GetIndexByName("Gate"), std::out_of_range);
    EXPECT_EQ(GateBonesManager::StripCloneSuffix("GateBone_7 (Clone)"), "GateBone_7");
    EXPECT_EQ(GateBonesManager::StripCloneSuffix("GateBone_7"), "GateBone_7");
}

TEST(BoneToNumMapping, MapsEveryPartBothWaysAndReportsMisses) {
    for (int n = 0; n < 81; ++n) {
        EnumManager::GateBones part{};
        ASSERT_TRUE(BoneToNumMapping::GetBoneType(n, part));
        // Starts at a value that is neither a part number nor the -1 of a miss, so the result must
        // have been written by the call.
        int num = -5;
        ASSERT_TRUE(BoneToNumMapping::GetBoneNum(part, num));
        EXPECT_EQ(num, n);
    }
    int num = 0;
    EXPECT_FALSE(BoneToNumMapping::GetBoneNum(static_cast<EnumManager::GateBones>(500), num));
    // The two directions differ on a miss: GetBoneNum overwrites its output with -1, while
    // GetBoneType leaves the caller's value as it was.
    EXPECT_EQ(num, -1);
    EnumManager::GateBones part = EnumManager::GateBones::HEART_19;
    EXPECT_FALSE(BoneToNumMapping::GetBoneType(200, part));
    EXPECT_EQ(part, EnumManager::GateBones::HEART_19);
    EXPECT_TRUE(BoneToNumMapping::GetBoneNum(EnumManager::GateBones::DefaultActiveBoneId, num));
    // The default id maps to 81, one past the last real part, so it must not be used as an index
    // into the 81 entries.
    EXPECT_EQ(num, 81);
}

}  // namespace
