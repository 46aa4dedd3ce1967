#pragma once
// The game's shared enumerations. Each group belongs to the subsystem that uses it most.
#include <array>
#include <string_view>

namespace EnumManager {

// Robot kinds, in the order of their numbers.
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

}  // namespace EnumManager
