#pragma once
// The files of the demo folder, compiled into the program (see cmake/EmbedDemo.cmake).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LocalDb {

struct DemoFile {
    const char* name; // the file's name inside demo/
    const unsigned char* data;
    std::size_t size;

    std::string_view Bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

const std::vector<DemoFile>& DemoFiles();

// The bytes of one demo file; none when the demo folder has no file of that name.
std::optional<std::string_view> FindDemoFile(std::string_view name);

} // namespace LocalDb
