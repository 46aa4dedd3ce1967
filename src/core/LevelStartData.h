#pragma once
// When and on which level the current run began: written by the runner when the start panels
// close, read for the level-time event. It outlives the scene, so a record of an earlier level
// is still there when the next level completes; readers check the level.
struct LevelStartData {
    int level = 0;
    float startTime = 0.0f;  // seconds of real time since app start

    // The record of the current run.
    static LevelStartData levelStartData;

    // A start was recorded, and for `currentLevel`.
    bool IsRecordFor(int currentLevel) const {
        return startTime > 0.0f && level >= 1 && level == currentLevel;
    }
};

inline LevelStartData LevelStartData::levelStartData{};
