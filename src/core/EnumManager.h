#pragma once
// The game's shared enumerations, with the numbers the saved data and the tables use.
// Name tables serve the data files and the trace; a name outside a table reads as "unknown".
#include <array>
#include <optional>
#include <string_view>

namespace EnumManager {

// ---- robots, skies, obstacles -----------------------------------------------------------------

enum class EnemyTypes { Red_Robot = 0, Big_Horn, Mega_Robot, Rock_Man, Zombie, Alien, Mad_Eye };

inline constexpr std::array<std::string_view, 7> kEnemyTypeNames = {
    "Red_Robot", "Big_Horn", "Mega_Robot", "Rock_Man", "Zombie", "Alien", "Mad_Eye"};
inline constexpr std::array<std::string_view, 7> kEnemyTypeLowerNames = {
    "red_robot", "big_horn", "mega_robot", "rock_man", "zombie", "alien", "mad_eye"};

// The lower-case name used in analytics events ("red_robot"); "unknown" outside the table.
inline std::string_view LowerName(EnemyTypes t) {
    const auto i = static_cast<std::size_t>(t);
    return i < kEnemyTypeLowerNames.size() ? kEnemyTypeLowerNames[i] : std::string_view("unknown");
}

enum class SkyBoxTypes {
    UnearthlyRed = 0,
    Day_Sunless_Cubemap = 1,
    Futuristic_skyline = 2,
    Green_blue_sky = 3,
    Inside_space = 4,
    Fantasycastle = 5,
};
inline constexpr std::array<std::string_view, 6> kSkyBoxTypeNames = {
    "UnearthlyRed",   "Day_Sunless_Cubemap", "Futuristic_skyline",
    "Green_blue_sky", "Inside_space",        "Fantasycastle"};

enum class Obstacles {
    None = 0,
    wall = 1,
    Fencing = 2,
    Gravestone_01 = 3,
    Gravestone_02 = 4,
    Gravestone_03 = 5,
    Gravestone_04 = 6,
    hurddle = 7,
    RoadBlock = 8,
    Tires = 9,
};
inline constexpr std::array<std::string_view, 10> kObstacleNames = {
    "None",          "wall",          "Fencing", "Gravestone_01", "Gravestone_02",
    "Gravestone_03", "Gravestone_04", "hurddle", "RoadBlock",     "Tires"};

// ---- body parts -------------------------------------------------------------------------------

// Part numbers: value = part number = index into the gate-model table. The name's number
// suffix is the value plus one. Part 38 (Male_39) is the skin.
enum class GateBones {
    FEMUR_BONE_RIGHT_01 = 0,
    FEMUR_BONE_LEFT_02 = 1,
    PELVIS_03 = 2,
    SPINAL_CORD_04 = 3,
    RIB_CAGE_05 = 4,
    CLAVICAL_BONE_RIGHT_06 = 5,
    CLAVICAL_BONE_LEFT_07 = 6,
    ARM_BONE_RIGHT_08 = 7,
    ARM_BONE_LEFT_09 = 8,
    FOREARM_BONE_RIGHT_10 = 9,
    FOREARM_BONE_LEFT_11 = 10,
    HANDBONE_RIGHT_12 = 11,
    HAND_BONE_LEFT_13 = 12,
    KIDNEYS_14 = 13,
    STOMACH_15 = 14,
    SMALLINTESTINE_16 = 15,
    LARGEINTESTINE_17 = 16,
    LIVER_18 = 17,
    HEART_19 = 18,
    LUNGS_20 = 19,
    MOUTH_21 = 20,
    BRAIN_22 = 21,
    SKULL_23 = 22,
    EYE_1_24 = 23,
    EYE_2_25 = 24,
    LOWER_LEG_MUSCLE_RIGHT_26 = 25,
    LOWER_LEG_MUSCLE_LEFT_27 = 26,
    UPPER_LEG_MUSCLE_RIGHT_28 = 27,
    UPPER_LEG_MUSCLE_LEFT_29 = 28,
    PELVIS_MUSCLES_30 = 29,
    RIB_AND_CHEST_MUSCLES_31 = 30,
    TORSO_MUSCLES_32 = 31,
    TRAPS_AND_NECK_MUSCLES_33 = 32,
    SHOULDER_MUSCLE_RIGHT_34 = 33,
    SHOULDER_MUSCLE_LEFT_35 = 34,
    LOWER_ARM_MUSCLES_RIGHT_36 = 35,
    LOWER_ARM_MUSCLES_LEFT_37 = 36,
    HEAD_MUSCLES_38 = 37,
    Male_39 = 38,
    HAIR_40 = 39,
    Tshirt_41 = 40,
    Shorts_42 = 41,
    L_LbowBand_43 = 42,
    R_LbowBand_44 = 43,
    L_KneeBand_45 = 44,
    R_KneeBand_46 = 45,
    L_Gloves_47 = 46,
    R_Gloves_48 = 47,
    R_AnkelSupport_49 = 48,
    L_AnkelSupport_50 = 49,
    R_Socks_51 = 50,
    L_Socks_52 = 51,
    L_Shoes_53 = 52,
    R_Shoes_54 = 53,
    Back_Armour_55 = 54,
    Chest_Armour_56 = 55,
    CENTERARM_57 = 56,
    R_ThaiArm_58 = 57,
    L_ThaiArm_Back_59 = 58,
    R_Sholder_Arm_60 = 59,
    L_SholderArm_61 = 60,
    R_Sholder_Arm_02_62 = 61,
    R_ThaiSideArm_63 = 62,
    L_ThaiArm_Front_64 = 63,
    GunCover_65 = 64,
    Chest_Belt_66 = 65,
    L_Arm_67 = 66,
    R_Amr_68 = 67,
    L_Knee_Arm_69 = 68,
    R_Knee_Arm_70 = 69,
    West_Belt_71 = 70,
    L_CarveBand_72 = 71,
    R_CarveArmour_73 = 72,
    L_Elbow_S_74 = 73,
    R_Leg_Arm_75 = 74,
    L_Leg_Arm_76 = 75,
    L_Shoes_Arm_77 = 76,
    GlovesArm_78 = 77,
    R_Shoes_Arm_79 = 78,
    Healmet_80 = 79,
    Jett_81 = 80,
    DefaultActiveBoneId = 10000,
};
inline constexpr int kBodyPartCount = 81;
inline constexpr std::array<std::string_view, kBodyPartCount> kGateBonesNames = {
    "FEMUR_BONE_RIGHT_01",
    "FEMUR_BONE_LEFT_02",
    "PELVIS_03",
    "SPINAL_CORD_04",
    "RIB_CAGE_05",
    "CLAVICAL_BONE_RIGHT_06",
    "CLAVICAL_BONE_LEFT_07",
    "ARM_BONE_RIGHT_08",
    "ARM_BONE_LEFT_09",
    "FOREARM_BONE_RIGHT_10",
    "FOREARM_BONE_LEFT_11",
    "HANDBONE_RIGHT_12",
    "HAND_BONE_LEFT_13",
    "KIDNEYS_14",
    "STOMACH_15",
    "SMALLINTESTINE_16",
    "LARGEINTESTINE_17",
    "LIVER_18",
    "HEART_19",
    "LUNGS_20",
    "MOUTH_21",
    "BRAIN_22",
    "SKULL_23",
    "EYE_1_24",
    "EYE_2_25",
    "LOWER_LEG_MUSCLE_RIGHT_26",
    "LOWER_LEG_MUSCLE_LEFT_27",
    "UPPER_LEG_MUSCLE_RIGHT_28",
    "UPPER_LEG_MUSCLE_LEFT_29",
    "PELVIS_MUSCLES_30",
    "RIB_AND_CHEST_MUSCLES_31",
    "TORSO_MUSCLES_32",
    "TRAPS_AND_NECK_MUSCLES_33",
    "SHOULDER_MUSCLE_RIGHT_34",
    "SHOULDER_MUSCLE_LEFT_35",
    "LOWER_ARM_MUSCLES_RIGHT_36",
    "LOWER_ARM_MUSCLES_LEFT_37",
    "HEAD_MUSCLES_38",
    "Male_39",
    "HAIR_40",
    "Tshirt_41",
    "Shorts_42",
    "L_LbowBand_43",
    "R_LbowBand_44",
    "L_KneeBand_45",
    "R_KneeBand_46",
    "L_Gloves_47",
    "R_Gloves_48",
    "R_AnkelSupport_49",
    "L_AnkelSupport_50",
    "R_Socks_51",
    "L_Socks_52",
    "L_Shoes_53",
    "R_Shoes_54",
    "Back_Armour_55",
    "Chest_Armour_56",
    "CENTERARM_57",
    "R_ThaiArm_58",
    "L_ThaiArm_Back_59",
    "R_Sholder_Arm_60",
    "L_SholderArm_61",
    "R_Sholder_Arm_02_62",
    "R_ThaiSideArm_63",
    "L_ThaiArm_Front_64",
    "GunCover_65",
    "Chest_Belt_66",
    "L_Arm_67",
    "R_Amr_68",
    "L_Knee_Arm_69",
    "R_Knee_Arm_70",
    "West_Belt_71",
    "L_CarveBand_72",
    "R_CarveArmour_73",
    "L_Elbow_S_74",
    "R_Leg_Arm_75",
    "L_Leg_Arm_76",
    "L_Shoes_Arm_77",
    "GlovesArm_78",
    "R_Shoes_Arm_79",
    "Healmet_80",
    "Jett_81"};

// A part's gate mark.
enum class PlusMinusManager { None = 0, Plus = 1, Minus = 2, isReadyForMinus = 3 };
inline constexpr std::array<std::string_view, 4> kPlusMinusNames = {"None", "Plus", "Minus",
                                                                    "isReadyForMinus"};

// Hit zones of a robot in the weapon fight.
enum class EnemyParts { None = 0, Head = 1, Torso = 2, HandsAndLegs = 3 };

// ---- gate rows --------------------------------------------------------------------------------

// Kind of row: a gate row or an obstacle row.
enum class GateType { None = 0, wall = 1 };
// Kind of gate.
enum class GateType_Child { None = 0, organ = 1, skill = 2, wall = 3 };
inline constexpr std::array<std::string_view, 4> kGateTypeChildNames = {"None", "organ", "skill",
                                                                        "wall"};
// Layout of a row.
enum class GateChecker {
    None = 0,
    isSingleGate = 1,
    isDoubleGate = 2,            // plus and minus organ gates
    isDoubleGateWithSkill = 3,   // one organ gate, one skill gate
    isDoubleGateBothSkills = 4,  // two skill gates
};
inline constexpr std::array<std::string_view, 5> kGateCheckerNames = {
    "None", "isSingleGate", "isDoubleGate", "isDoubleGateWithSkill", "isDoubleGateBothSkills"};
// Sign of an organ gate; only the first three occur.
enum class checkMathamatics { None = 0, plus = 1, minus = 2, multiplication = 3, division = 4 };
inline constexpr std::array<std::string_view, 5> kCheckMathamaticsNames = {
    "None", "plus", "minus", "multiplication", "division"};

// ---- fight ------------------------------------------------------------------------------------

enum class SwipeTypes {
    LeftSwipe = 0,
    RightSwipe = 1,
    UpSwipe = 2,
    DownSwipe_Doague = 3,  // the dodge
    DownLeftSwipe = 4,
    LeftUpSwipe = 5,
    UpRightSwipe = 6,
    RightDownSwipe = 7,
    None = 8,
};

// 0 to 9 are the attack moves, 10 to 12 the dodge and the two hit reactions.
enum class AnimationTypeForParticularSwipe {
    SideKick = 0,
    KneeStrike = 1,
    FrontKick = 2,
    FlyingKick = 3,
    DoubleSideKick = 4,
    Punch = 5,
    FlyingPunch = 6,
    TummyPunch = 7,
    UppercutPunch = 8,
    Header = 9,
    DodgeAnimation = 10,
    RobotGetHit = 11,
    HumanGetHit = 12,
};

// Skill ids are not limited to these: an id indexes the per-id lists of the skill table.
enum class SkillTypes {
    SideKick = 0,
    KneeStrike = 1,
    FrontKick = 2,
    FlyingKick = 3,
    DoubleSideKick = 4
};

// ---- names ------------------------------------------------------------------------------------

// The name at index `value` of a table, "unknown" outside it.
template <std::size_t N>
constexpr std::string_view NameOf(const std::array<std::string_view, N>& table, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N
               ? table[static_cast<std::size_t>(value)]
               : std::string_view("unknown");
}
// The index of an exact name in a table.
template <std::size_t N>
constexpr std::optional<int> IndexOf(const std::array<std::string_view, N>& table,
                                     std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (table[i] == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace EnumManager
