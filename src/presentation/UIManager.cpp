#include "presentation/UIManager.h"

UIManager* UIManager::Instance = nullptr;

UIManager::~UIManager() {
    if (Instance == this) Instance = nullptr;
}

void UIManager::Awake() {
    Instance = this;
}

void UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
