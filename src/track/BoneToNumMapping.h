#pragma once
// A two-way table between GateBones values and their positions in the enumeration, built once.
#include <map>

#include "core/EnumManager.h"

class BoneToNumMapping {
  public:
    // num = the position of part, -1 when not found.
    static bool GetBoneNum(EnumManager::GateBones part, int& num);
    // part = the value at position num; unchanged when not found.
    static bool GetBoneType(int num, EnumManager::GateBones& part);

  private:
    struct Tables {
        std::map<EnumManager::GateBones, int> toNum;
        std::map<int, EnumManager::GateBones> toPart;
    };
    static const Tables& Get();
};
