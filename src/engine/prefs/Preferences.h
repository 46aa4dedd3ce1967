#pragma once
// The key-value preference store: each key holds one int, one float or one string.
// Reads of a missing key (or a key of another type) give the caller's default.
// PlayerPrefs is the static facade game code uses; it forwards to the installed store.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefType { Int, Float, String };

struct PrefEntry {
    std::string key;
    std::variant<int, float, std::string> value;
    PrefType type() const { return static_cast<PrefType>(value.index()); }
};

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    // Every stored key, sorted by key.
    virtual std::vector<PrefEntry> All() const = 0;
};

// A store that lives in memory only; the default until a backend installs a file store.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    int GetInt(std::string_view key, int defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    bool HasKey(std::string_view key) const override;
    std::vector<PrefEntry> All() const override;

  private:
    const PrefEntry* Find(std::string_view key) const;
    void Put(std::string_view key, std::variant<int, float, std::string> value);
    std::vector<PrefEntry> entries_;  // kept sorted by key
};

class PlayerPrefs {
  public:
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }

    static PreferenceStore& Store();
    // Installs a store (the previous one is destroyed); nullptr puts a fresh memory store back.
    static void Install(std::unique_ptr<PreferenceStore> store);
    // Changes with every Install: what a reader noted about the stored values (say, that one was
    // reported unusable) belongs to one installed store, one session.
    static unsigned long Generation();
};

}  // namespace engine
