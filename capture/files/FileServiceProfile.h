#pragma once
#include <string>
#include <string_view>

#include "capture/interfaces/FileSaveLocation.h"
#include "platform/framework/Profile.h"

namespace Corvane::Files {

struct FileServiceProfile {
    static constexpr std::string_view ProfileName = "FileServiceProfile";

    FileSaveLocation fileSaveLocation = FileSaveLocation::PersistentDataPath;
    // The root of FileSaveLocation::Downloads. On this machine there is no
    // device download folder, so it defaults to "Download" under the
    // persistent data folder; a relative value is taken below that folder too.
    std::string downloadsFolder;

    void FromJson(const Framework::ProfileReader& reader) {
        int location = static_cast<int>(fileSaveLocation);
        if (reader.Read("fileSaveLocation", location))
            fileSaveLocation = static_cast<FileSaveLocation>(location);
        reader.Read("downloadsFolder", downloadsFolder);
    }
};

} // namespace Corvane::Files
