// The system's own store of per-user values, where it has one (the current user's registry);
// where it has none the foundation keeps them in a profile file at UserValuesFilePath().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kova {

// Named 32-bit values under key paths such as "Software\\Tarn\\Tarnpop".
class IUserValueStore {
  public:
    virtual ~IUserValueStore() = default;
    // False when the key or the value is missing or is not a number.
    virtual bool ReadInt(const std::string& key, const std::string& name, std::int32_t& value) = 0;
    // Creates the key if needed; false when the value could not be stored.
    virtual bool WriteInt(const std::string& key, const std::string& name, std::int32_t value) = 0;
};

// The system's store; null where the system keeps no per-user values of its own.
std::unique_ptr<IUserValueStore> OpenSystemUserValueStore();

}  // namespace kova
