#include "tools/localdb/DemoFiles.h"

namespace LocalDb {

std::optional<std::string_view> FindDemoFile(std::string_view name) {
    for (const auto& file : DemoFiles())
        if (name == file.name)
            return file.Bytes();
    return std::nullopt;
}

} // namespace LocalDb
