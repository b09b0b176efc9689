#pragma once

namespace Corvane::Files {

// The root of the local file store.
enum class FileSaveLocation {
    PersistentDataPath = 0, // the application's persistent data folder
    Downloads = 1           // the device's download folder
};

} // namespace Corvane::Files
